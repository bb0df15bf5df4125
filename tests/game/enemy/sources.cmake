set(FOLDER_SOURCES enemy_test.cpp)
