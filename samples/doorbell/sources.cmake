set(FOLDER_SOURCES door_bell.cpp)
