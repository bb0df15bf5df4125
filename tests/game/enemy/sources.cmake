set(FOLDER_SOURCES enemy_test.cpp effects_test.cpp)
