#pragma once
// "Overlapping or not" for pairs with a trigger, without Bullet's narrowphase: a trigger never
// needs contact points, depths or manifolds, only the answer, and exact boolean tests of the
// few shapes a house is made of are many times cheaper than GJK/EPA and the box-box clipper.
// Shapes are read as Bullet holds them (sizes with margins and local scaling, child poses of
// a compound); their surfaces are the sharp geometric ones, and touching counts as
// overlapping.

#include <btBulletCollisionCommon.h>

namespace engine::bullet {

/// A box, sphere or capsule at a world pose, ready for overlap tests. Left uninitialised by
/// default (pieces are made by the batch, every step): `make_piece` sets what its kind uses.
struct ConvexPiece {
  enum class Kind { Box, Round };  ///< Round: a sphere or capsule, the points within `radius` of a segment
  Kind kind;
  btVector3 center;    ///< box
  btMatrix3x3 basis;   ///< box: its axes are the columns
  btVector3 half;      ///< box: half extents
  bool axis_aligned;   ///< box: its bounds are the box itself
  btVector3 from, to;  ///< round: the segment's ends (equal for a sphere)
  btScalar radius;     ///< round
  btVector3 lo, hi;    ///< world bounds
};

/// True for shapes `ConvexPiece` can stand for (box, sphere, capsule), and for compounds whose
/// children all are.
bool overlap_testable(const btCollisionShape& shape);

/// `shape` (not a compound) at `pose` as a piece; false when the shape is not testable.
bool make_piece(const btCollisionShape& shape, const btTransform& pose, ConvexPiece& out);

/// Whether two pieces overlap or touch. Bounds apart, or one inside an unrotated box, answer
/// at once; near cases are solved exactly (separating axes for two boxes, segment-to-box and
/// segment-to-segment distances otherwise).
bool pieces_overlap(const ConvexPiece& a, const ConvexPiece& b);

/// Calls `found(child_a, child_b)` for every overlapping pair of pieces of two testable
/// shapes at their poses; a child index is 0 for a shape that is not a compound.
template <class Found>
void overlapping_children(const btCollisionShape& a, const btTransform& pose_a, const btCollisionShape& b,
                          const btTransform& pose_b, Found&& found);

// ---- implementation of the template --------------------------------------------------------

namespace detail {
// The pieces of a testable shape: its compound children, or the shape itself (at most a few
// per body; more children than fit are tested in batches).
constexpr int kPieceBatch = 16;
int pieces_of(const btCollisionShape& shape, const btTransform& pose, int first, ConvexPiece* out, int& next);
}  // namespace detail

template <class Found>
void overlapping_children(const btCollisionShape& a, const btTransform& pose_a, const btCollisionShape& b,
                          const btTransform& pose_b, Found&& found) {
  ConvexPiece pa[detail::kPieceBatch], pb[detail::kPieceBatch];
  for (int first_a = 0; first_a >= 0;) {
    int next_a = -1;
    const int na = detail::pieces_of(a, pose_a, first_a, pa, next_a);
    for (int first_b = 0; first_b >= 0;) {
      int next_b = -1;
      const int nb = detail::pieces_of(b, pose_b, first_b, pb, next_b);
      for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
          if (pieces_overlap(pa[i], pb[j])) found(first_a + i, first_b + j);
      first_b = next_b;
    }
    first_a = next_a;
  }
}

}  // namespace engine::bullet
