set(FOLDER_SOURCES sound_controller.cpp settings_popup.cpp services_boot.cpp)
