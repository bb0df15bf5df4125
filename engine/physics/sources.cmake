set(FOLDER_SOURCES collider.cpp colliders.cpp rigid_body.cpp collision.cpp physics_world.cpp)
