set(FOLDER_SOURCES render_fixture.cpp adaptive_scale_test.cpp light_reach_test.cpp light_occlusion_test.cpp render_frame_test.cpp screenshot_test.cpp
  wall_culling_test.cpp)
