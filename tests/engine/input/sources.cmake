set(FOLDER_SOURCES input_test.cpp)
