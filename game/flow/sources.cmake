set(FOLDER_SOURCES game_manager.cpp level_manager.cpp trigger_bindings.cpp scene_link.cpp)
list(APPEND FOLDER_SOURCES game_manager_controller.cpp)
list(APPEND FOLDER_SOURCES select_mode.cpp level_select.cpp rotate_level_select.cpp)
list(APPEND FOLDER_SOURCES level_layout.cpp escape_objectives.cpp)
