set(FOLDER_SOURCES nav_settings.cpp navigation.cpp nav_agent.cpp waypoint_path.cpp path_follower.cpp)
