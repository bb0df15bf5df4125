#pragma once
/// Draws one of the code-made meshes with a material at its object's pose.

#include "engine/core/component.h"
#include "engine/data/schema.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshView final : public Component {
 public:
  MeshShape mesh = MeshShape::Box;
  Material material;

  void on_enable() override;
  void on_disable() override;
  static void describe(SchemaBuilder<MeshView>& s);
};

}  // namespace engine
