set(FOLDER_SOURCES flickering_lamp.cpp)
