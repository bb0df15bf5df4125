set(FOLDER_SOURCES render_fixture.cpp render_frame_test.cpp screenshot_test.cpp)
