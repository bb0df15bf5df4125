set(FOLDER_SOURCES player_rig_test.cpp)
