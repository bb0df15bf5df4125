set(FOLDER_SOURCES game_manager.cpp level_manager.cpp trigger_bindings.cpp)
list(APPEND FOLDER_SOURCES game_manager_controller.cpp)
