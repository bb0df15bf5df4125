set(FOLDER_SOURCES bullet_backend.cpp ray_grid.cpp trigger_overlap.cpp)
set(FOLDER_LIBRARIES PkgConfig::BULLET)
