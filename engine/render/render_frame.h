#pragma once
/// One frame for a renderer: the cameras to draw with, the meshes, lights, particles, fog,
/// debug lines and the UI's triangles. The render system gathers it; a backend only draws it.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

/// At most this many lights shade a frame (the nearest to the camera win).
inline constexpr int kMaxLights = 8;

struct DrawItem {
  MeshShape mesh;
  Mat4 model;
  Material material;
};

struct LightItem {
  LightType type;
  Vec3 position;
  Vec3 direction;  ///< unit, where it shines
  Vec3 color;      ///< colour × intensity
  float range;
  float cos_outer;  ///< spot cone edge
  float cos_inner;  ///< full strength inside
};

struct ParticleItem {
  Vec3 position;
  float size;
  float rotation;
  Vec4 color;
  bool additive;
};

struct CameraPass {
  Mat4 view;
  Mat4 projection;
  Vec3 position;
  Vec4 viewport;  ///< pixels: x, y, width, height
  Color background;
  ClearMode clear;
  std::vector<uint32_t> visible;  ///< indices into `draws` inside its view
};

struct RenderFrame {
  Vec2 size{0, 0};
  Color clear_color = Color::black();  ///< behind everything (no camera: the whole frame)
  std::vector<CameraPass> passes;
  std::vector<DrawItem> draws;
  std::vector<LightItem> lights;
  std::vector<ParticleItem> particles;
  std::vector<DebugLine> lines;
  Environment environment;
  /// Scales the lit colour of every surface (the player's brightness setting; 1 as lit).
  float brightness = 1;
  UiDrawList ui;
};

}  // namespace engine
