set(FOLDER_SOURCES audio_clip.cpp audio_source.cpp audio_system.cpp caption_service.cpp clip_recipes.cpp clip_report.cpp mixer.cpp random_sounds.cpp synth.cpp)
