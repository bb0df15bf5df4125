set(FOLDER_SOURCES joystick.cpp touch_look_area.cpp player_rig.cpp)
