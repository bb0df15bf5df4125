set(FOLDER_SOURCES null_backend.cpp)
