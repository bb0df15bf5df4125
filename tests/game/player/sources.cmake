set(FOLDER_SOURCES furniture_test.cpp interact_test.cpp torch_test.cpp)
