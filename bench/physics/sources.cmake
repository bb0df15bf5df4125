set(FOLDER_SOURCES physics_bench.cpp)
