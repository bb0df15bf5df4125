set(FOLDER_SOURCES level_run_test.cpp)
list(APPEND FOLDER_SOURCES control_panel_test.cpp)
list(APPEND FOLDER_SOURCES level_select_test.cpp)
list(APPEND FOLDER_SOURCES level_layout_test.cpp)
