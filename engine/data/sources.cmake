set(FOLDER_SOURCES binding.cpp checker.cpp path.cpp read_context.cpp registry.cpp scene_reader.cpp schema.cpp)
