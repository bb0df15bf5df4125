set(FOLDER_SOURCES field_of_view.cpp draw_gizmos.cpp fireball.cpp morwick_gait.cpp sound_falloff.cpp)
