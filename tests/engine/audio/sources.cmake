set(FOLDER_SOURCES audio_test.cpp clip_levels_test.cpp)
