set(FOLDER_SOURCES sdl_audio_output.cpp sdl_gl_context.cpp sdl_window.cpp)
set(FOLDER_LIBRARIES SDL2::SDL2)
