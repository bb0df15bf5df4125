set(FOLDER_SOURCES font_atlas.cpp gl_renderer.cpp gl_shaders.cpp png_writer.cpp)
set(FOLDER_LIBRARIES PkgConfig::EPOXY stb)
