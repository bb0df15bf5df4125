set(FOLDER_SOURCES player_prefs_manager.cpp preferences.cpp constant.cpp checkpoint_keys.cpp saved_triggers.cpp
  load_save.cpp menu.cpp on_menu.cpp cursors.cpp load_butt.cpp keepsake.cpp)
