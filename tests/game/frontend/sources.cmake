set(FOLDER_SOURCES services_fixture.cpp sound_controller_test.cpp settings_popup_test.cpp services_boot_test.cpp)
list(APPEND FOLDER_SOURCES splash_test.cpp)
list(APPEND FOLDER_SOURCES main_menu_test.cpp)
list(APPEND FOLDER_SOURCES loading_screen_test.cpp)
