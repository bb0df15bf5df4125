set(FOLDER_SOURCES soak_test.cpp)
