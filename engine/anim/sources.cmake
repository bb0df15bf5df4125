set(FOLDER_SOURCES curve.cpp animation_clip.cpp animation_controller.cpp animation_system.cpp clip_player.cpp)
