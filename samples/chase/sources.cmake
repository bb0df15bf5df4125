set(FOLDER_SOURCES chaser.cpp)
