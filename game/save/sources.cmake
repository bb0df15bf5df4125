set(FOLDER_SOURCES save_placeholder.cpp)
