set(FOLDER_SOURCES scenario_test.cpp scene_reload_test.cpp scene_path_test.cpp outside_input_test.cpp content_test.cpp
  map_test.cpp house_test.cpp)
