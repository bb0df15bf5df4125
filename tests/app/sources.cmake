set(FOLDER_SOURCES scenario_test.cpp outside_input_test.cpp)
