set(FOLDER_SOURCES comfort_panel.cpp comfort_settings.cpp comfort_system.cpp comfort_view.cpp cue_emblem.cpp input_prompt.cpp)
