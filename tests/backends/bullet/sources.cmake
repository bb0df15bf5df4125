set(FOLDER_SOURCES trigger_overlap_test.cpp)
