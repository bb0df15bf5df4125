set(FOLDER_SOURCES enemy_controller.cpp field_of_view.cpp detect_collision.cpp kill_player.cpp for_sound_detection.cpp
  back_to_main_waypoint.cpp draw_gizmos.cpp fireball.cpp morwick_gait.cpp spatial_sound.cpp round_start.cpp)
list(APPEND FOLDER_SOURCES morwick_voice.cpp)
