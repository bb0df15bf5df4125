set(FOLDER_SOURCES format_test.cpp path_test.cpp probe.cpp lifecycle_test.cpp timing_test.cpp scene_test.cpp
  transform_test.cpp scene_file_test.cpp references_test.cpp)
