set(FOLDER_SOURCES core_bench.cpp)
