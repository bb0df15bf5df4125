set(FOLDER_SOURCES allocation_count.cpp game_bench.cpp)
