set(FOLDER_SOURCES render_bench.cpp gameplay_render_bench.cpp)
