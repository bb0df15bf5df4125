set(FOLDER_SOURCES physics_bench.cpp dense_room_bench.cpp)
