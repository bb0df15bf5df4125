set(FOLDER_SOURCES comfort_test.cpp captions_test.cpp controller_test.cpp)
