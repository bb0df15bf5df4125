set(FOLDER_SOURCES recorder.cpp ui_fixture.cpp ui_controls_test.cpp ui_draw_test.cpp ui_hit_test.cpp ui_layout_test.cpp)
