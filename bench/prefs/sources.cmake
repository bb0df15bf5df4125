set(FOLDER_SOURCES prefs_bench.cpp)
