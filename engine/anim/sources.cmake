set(FOLDER_SOURCES animation_clip.cpp animation_controller.cpp animation_system.cpp clip_player.cpp)
