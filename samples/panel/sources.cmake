set(FOLDER_SOURCES click_counter.cpp)
