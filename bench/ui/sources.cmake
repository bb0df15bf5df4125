set(FOLDER_SOURCES ui_bench.cpp)
