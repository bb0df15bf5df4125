#pragma once
/// Which lights can reach a surface, so each draw is shaded by those alone: a box about the
/// drawn mesh in the world, and a test of a light's range (and a spot's cone) against it.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/render_frame.h"

namespace engine {

/// A box in the world, along the world's axes.
struct WorldBox {
  Vec3 centre{0};
  Vec3 half{0};  ///< half its size on each axis
};

/// The box about a draw: its mesh's box carried through its model matrix.
WorldBox world_box(const DrawItem& draw);

/// True when `light` can light some point of `box`: a directional light always; a point light
/// when the box comes within its range; a spot light when also some of the box is inside its
/// cone. Erring toward true: a light that reaches nothing costs time, a light left out shows.
bool light_reaches(const LightItem& light, const WorldBox& box);

/// A share of a large surface drawn on its own, with the lights that reach that share.
struct LitPiece {
  /// Where it lies along the world's x and z (min x, max x, min z, max z); the surface is cut
  /// there as it is drawn. Unbounded for a surface drawn whole.
  Vec4 bounds{-kUnbounded, kUnbounded, -kUnbounded, kUnbounded};
  /// Bit i: `lights[i]` reaches it.
  uint32_t lights = 0;
  static constexpr float kUnbounded = 1e30f;
};

/// Cuts `box` into pieces about `cell` metres across along x and z, each with the lights that
/// reach it (neighbours along x with the same lights are joined), so a long wall or a whole
/// floor is not shaded everywhere by every lamp near some part of it. A box no larger than a
/// cell, or a `cell` of 0, is one unbounded piece. At most 32 lights are considered. `blocked`,
/// when given, drops a light from a piece it cannot reach past the walls (light index, the
/// piece's box).
void light_pieces(const WorldBox& box, const std::vector<LightItem>& lights, float cell, std::vector<LitPiece>& out,
                  const std::function<bool(size_t, const WorldBox&)>& blocked = {});

/// A run of a mesh's triangles drawn with one set of lights.
struct FaceRun {
  uint32_t first_index;
  uint32_t index_count;
  uint32_t lights;  ///< bit i: `lights[i]`
};

/// The triangles of `draw` to draw for a piece lit by `piece_lights`, in runs lit alike. A mesh
/// of flat faces (a box) leaves out the faces turned away from `eye` (culled anyway) and gives
/// each face only the lights in front of it: a light behind a face adds nothing to it, so a
/// wall between two rooms is lit on each side by that room's lamp alone. Any other mesh is one
/// run with every light of the piece.
void lit_faces(const DrawItem& draw, uint32_t piece_lights, const std::vector<LightItem>& lights, Vec3 eye,
               std::vector<FaceRun>& out);

}  // namespace engine
