set(FOLDER_SOURCES hover_vehicle_test.cpp)
list(APPEND FOLDER_SOURCES bus_selection_test.cpp)
list(APPEND FOLDER_SOURCES cameras_test.cpp)
list(APPEND FOLDER_SOURCES camera_controller_test.cpp)
