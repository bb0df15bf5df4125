set(FOLDER_SOURCES save_test.cpp)
