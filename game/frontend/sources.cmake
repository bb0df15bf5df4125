set(FOLDER_SOURCES sound_controller.cpp settings_popup.cpp services_boot.cpp)
list(APPEND FOLDER_SOURCES splash.cpp privacy_policy.cpp main_menu.cpp name_manager.cpp top_bar_script.cpp)
list(APPEND FOLDER_SOURCES tapto_play_script.cpp dealy_buttons.cpp exit_dialog.cpp rating_dialog.cpp)
list(APPEND FOLDER_SOURCES loading_screen.cpp load_scene.cpp back_key.cpp)
