set(FOLDER_SOURCES bullet_backend.cpp)
set(FOLDER_LIBRARIES PkgConfig::BULLET)
