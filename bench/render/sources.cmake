set(FOLDER_SOURCES render_bench.cpp)
