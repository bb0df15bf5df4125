set(FOLDER_SOURCES camera.cpp debug_draw.cpp environment.cpp light.cpp mesh.cpp mesh_view.cpp particle_emitter.cpp
  adaptive_scale.cpp light_reach.cpp light_occlusion.cpp render_system.cpp
  wall_culling.cpp)
