set(FOLDER_SOURCES audio_test.cpp)
