set(FOLDER_SOURCES input_test.cpp window_test.cpp)
