set(FOLDER_SOURCES level_run_test.cpp)
