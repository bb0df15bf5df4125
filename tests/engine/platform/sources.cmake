set(FOLDER_SOURCES ad_fixture.cpp ad_client_test.cpp overlay_layer_test.cpp video_ad_client_test.cpp bridge_test.cpp
  device_test.cpp services_test.cpp overlay_view_test.cpp)
