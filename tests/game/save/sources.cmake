set(FOLDER_SOURCES save_test.cpp checkpoint_test.cpp)
