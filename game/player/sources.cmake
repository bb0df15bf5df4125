set(FOLDER_SOURCES openable_piece.cpp door_new.cpp cabnet_open.cpp steel_almari.cpp drawer_open.cpp
  open_door_morwick.cpp door.cpp moving_object.cpp interact_script.cpp pick_up.cpp event_trig.cpp
  mouse_look_capture.cpp flash.cpp flash_light.cpp foot_step_sound.cpp)
list(APPEND FOLDER_SOURCES noise_trap.cpp)
