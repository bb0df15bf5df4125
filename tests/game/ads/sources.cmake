set(FOLDER_SOURCES ads_test.cpp)
