set(FOLDER_SOURCES furniture_test.cpp)
