set(FOLDER_SOURCES scenario_test.cpp)
