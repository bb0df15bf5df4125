set(FOLDER_SOURCES scene_bench.cpp scaling_bench.cpp)
