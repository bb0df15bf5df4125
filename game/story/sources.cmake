set(FOLDER_SOURCES dialouge.cpp text_typer.cpp info_dialoge.cpp)
list(APPEND FOLDER_SOURCES cut_scene_controller.cpp camera_shake.cpp anim_speed.cpp)
