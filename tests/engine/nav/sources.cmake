set(FOLDER_SOURCES navigation_test.cpp path_follower_test.cpp)
