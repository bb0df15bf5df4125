set(APP_SOURCES app.cpp scenario.cpp store.cpp)
list(APPEND APP_SOURCES install_platform.cpp)
list(APPEND APP_SOURCES install_presentation.cpp steps_ui.cpp)
list(APPEND APP_SOURCES install_physics.cpp steps_kit.cpp)
