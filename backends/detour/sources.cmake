set(FOLDER_SOURCES detour_backend.cpp)
set(FOLDER_LIBRARIES recast::DetourCrowd recast::Detour recast::Recast)
