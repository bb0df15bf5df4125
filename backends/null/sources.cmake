set(FOLDER_SOURCES null_audio_output.cpp)
