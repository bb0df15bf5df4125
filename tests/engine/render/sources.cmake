set(FOLDER_SOURCES render_fixture.cpp screenshot_test.cpp)
