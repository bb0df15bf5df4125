set(FOLDER_SOURCES nav_bench.cpp)
