set(FOLDER_SOURCES dialouge.cpp)
