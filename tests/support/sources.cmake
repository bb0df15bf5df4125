set(FOLDER_SOURCES test_main.cpp test_world.cpp)
