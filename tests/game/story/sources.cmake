set(FOLDER_SOURCES dialouge_test.cpp)
