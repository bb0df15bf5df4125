set(FOLDER_SOURCES
  build_config.cpp component.cpp handle.cpp key.cpp launch.cpp log.cpp math.cpp object.cpp random.cpp
  routine.cpp scene.cpp scheduler.cpp transform.cpp world.cpp)
