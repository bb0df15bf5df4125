set(FOLDER_SOURCES game_bench.cpp)
