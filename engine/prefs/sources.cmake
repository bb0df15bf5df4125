set(FOLDER_SOURCES prefs.cpp memory_prefs.cpp data_dir.cpp)
