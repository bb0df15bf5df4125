set(FOLDER_SOURCES player_prefs_manager.cpp preferences.cpp constant.cpp)
