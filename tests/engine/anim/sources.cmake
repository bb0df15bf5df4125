set(FOLDER_SOURCES anim_test.cpp)
