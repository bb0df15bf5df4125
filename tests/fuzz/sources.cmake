# The fuzz targets' functions and their replay run in the unit tests; fuzz_main.cpp is only
# built by the fuzz preset (tests/fuzz/CMakeLists.txt).
set(FOLDER_SOURCES targets.cpp replay_test.cpp)
