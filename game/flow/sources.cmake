set(FOLDER_SOURCES game_manager.cpp level_manager.cpp trigger_bindings.cpp)
