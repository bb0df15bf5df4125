set(FOLDER_SOURCES clipboard.cpp input_system.cpp key_bindings.cpp)
