#include "backends/bullet/trigger_overlap.h"

#include <algorithm>
#include <limits>

namespace engine::bullet {
namespace {

constexpr btScalar kInfinity = std::numeric_limits<btScalar>::infinity();

btScalar clamp01(btScalar v) { return std::clamp(v, btScalar(0), btScalar(1)); }

// Closest distance between segments p1q1 and p2q2 (either may be a point), squared.
btScalar segment_segment_distance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
  constexpr btScalar kPoint = btScalar(1e-12);
  const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
  btScalar s = 0, t = 0;
  if (a <= kPoint && e <= kPoint) return r.dot(r);
  if (a <= kPoint) {
    t = clamp01(f / e);
  } else {
    const btScalar c = d1.dot(r);
    if (e <= kPoint) {
      s = clamp01(-c / a);
    } else {
      const btScalar b = d1.dot(d2);
      const btScalar denom = a * e - b * b;
      // Parallel segments: any point of the first will do as a start, 0 is as good as any.
      s = denom > kPoint * a * e ? clamp01((b * f - c * e) / denom) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = clamp01((b - c) / a);
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// How far a point in the box's frame lies outside the box, squared.
btScalar point_box_distance2(const btVector3& p, const btVector3& half) {
  btScalar sum = 0;
  for (int i = 0; i < 3; ++i) {
    const btScalar out = std::max(btFabs(p[i]) - half[i], btScalar(0));
    sum += out * out;
  }
  return sum;
}

// Closest distance between the segment o + t d (t in 0..1, in the box's frame) and the box,
// squared, or any value up to `enough` once one that small is found. The squared distance is a
// convex, piecewise quadratic function of t whose pieces change where the segment crosses a
// face plane: each piece is minimised in closed form.
btScalar segment_box_distance2(const btVector3& o, const btVector3& d, const btVector3& half, btScalar enough) {
  btScalar cuts[8];
  int n = 0;
  cuts[n++] = 0;
  cuts[n++] = 1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (const btScalar side : {-half[i], half[i]}) {
      const btScalar t = (side - o[i]) / d[i];
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  for (int i = 1; i < n; ++i)  // a handful: insertion sort
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  btScalar best = kInfinity;
  for (int k = 0; k + 1 < n; ++k) {
    const btScalar t0 = cuts[k], t1 = cuts[k + 1];
    const btScalar mid = (t0 + t1) / 2;
    // On this piece each axis is inside its slab, or beyond one face: a linear excess a + b t.
    btScalar ab = 0, bb = 0;
    for (int i = 0; i < 3; ++i) {
      const btScalar p = o[i] + d[i] * mid;
      if (p > half[i]) {
        ab += (o[i] - half[i]) * d[i];
        bb += d[i] * d[i];
      } else if (p < -half[i]) {
        ab += (-half[i] - o[i]) * -d[i];
        bb += d[i] * d[i];
      }
    }
    const btScalar t = bb > 0 ? std::clamp(-ab / bb, t0, t1) : t0;
    best = std::min(best, point_box_distance2(o + d * t, half));
    if (best <= enough) return best;
  }
  return best;
}

// Separating axes of two boxes: their 3 + 3 face normals and the 9 cross products of edges.
bool boxes_overlap(const ConvexPiece& a, const ConvexPiece& b) {
  // Edges nearly parallel make a cross product of almost nothing; the slack keeps such an axis
  // from separating boxes that touch (the face axes decide those cases).
  constexpr btScalar kSlack = btScalar(1e-6);
  const btMatrix3x3 r = a.basis.transposeTimes(b.basis);  // b's axes in a's frame
  btMatrix3x3 abs_r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) abs_r[i][j] = btFabs(r[i][j]) + kSlack;
  const btVector3 t = (b.center - a.center) * a.basis;  // in a's frame
  const btVector3& ha = a.half;
  const btVector3& hb = b.half;
  for (int i = 0; i < 3; ++i) {
    const btScalar rb = hb[0] * abs_r[i][0] + hb[1] * abs_r[i][1] + hb[2] * abs_r[i][2];
    if (btFabs(t[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const btScalar ra = ha[0] * abs_r[0][j] + ha[1] * abs_r[1][j] + ha[2] * abs_r[2][j];
    if (btFabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const btScalar ra = ha[i1] * abs_r[i2][j] + ha[i2] * abs_r[i1][j];
      const btScalar rb = hb[j1] * abs_r[i][j2] + hb[j2] * abs_r[i][j1];
      if (btFabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

bool round_box_overlap(const ConvexPiece& round, const ConvexPiece& box) {
  const btVector3 o = (round.from - box.center) * box.basis;  // in the box's frame
  const btVector3 d = (round.to - round.from) * box.basis;
  const btScalar r2 = round.radius * round.radius;
  return segment_box_distance2(o, d, box.half, r2) <= r2;
}

bool inside(const ConvexPiece& p, const ConvexPiece& box) {
  return box.axis_aligned && p.lo.x() >= box.lo.x() && p.lo.y() >= box.lo.y() && p.lo.z() >= box.lo.z() &&
         p.hi.x() <= box.hi.x() && p.hi.y() <= box.hi.y() && p.hi.z() <= box.hi.z();
}

}  // namespace

bool overlap_testable(const btCollisionShape& shape) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
    case SPHERE_SHAPE_PROXYTYPE:
    case CAPSULE_SHAPE_PROXYTYPE: return true;
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btCollisionShape& child = *compound.getChildShape(i);
        if (child.isCompound() || !overlap_testable(child)) return false;
      }
      return true;
    }
    default: return false;
  }
}

bool make_piece(const btCollisionShape& shape, const btTransform& pose, ConvexPiece& out) {
  const btVector3& origin = pose.getOrigin();
  const btMatrix3x3& basis = pose.getBasis();
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      out.kind = ConvexPiece::Kind::Box;
      out.center = origin;
      out.basis = basis;
      out.half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      const btMatrix3x3 abs_basis = basis.absolute();
      const btVector3 extent(abs_basis[0].dot(out.half), abs_basis[1].dot(out.half), abs_basis[2].dot(out.half));
      out.lo = origin - extent;
      out.hi = origin + extent;
      out.axis_aligned = basis[0][1] == 0 && basis[0][2] == 0 && basis[1][0] == 0 && basis[1][2] == 0 &&
                         basis[2][0] == 0 && basis[2][1] == 0;
      return true;
    }
    case SPHERE_SHAPE_PROXYTYPE:
      out.kind = ConvexPiece::Kind::Round;
      out.axis_aligned = false;
      out.from = out.to = origin;
      out.radius = static_cast<const btSphereShape&>(shape).getRadius();
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      out.kind = ConvexPiece::Kind::Round;
      out.axis_aligned = false;
      const btVector3 along = basis.getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
      out.from = origin - along;
      out.to = origin + along;
      out.radius = capsule.getRadius();
      break;
    }
    default: return false;
  }
  const btVector3 reach(out.radius, out.radius, out.radius);
  out.lo = out.from;
  out.lo.setMin(out.to);
  out.lo -= reach;
  out.hi = out.from;
  out.hi.setMax(out.to);
  out.hi += reach;
  return true;
}

bool pieces_overlap(const ConvexPiece& a, const ConvexPiece& b) {
  if (a.hi.x() < b.lo.x() || b.hi.x() < a.lo.x() || a.hi.y() < b.lo.y() || b.hi.y() < a.lo.y() ||
      a.hi.z() < b.lo.z() || b.hi.z() < a.lo.z())
    return false;
  if (inside(b, a) || inside(a, b)) return true;
  const bool a_box = a.kind == ConvexPiece::Kind::Box, b_box = b.kind == ConvexPiece::Kind::Box;
  if (a_box && b_box) return boxes_overlap(a, b);
  if (a_box) return round_box_overlap(b, a);
  if (b_box) return round_box_overlap(a, b);
  const btScalar reach = a.radius + b.radius;
  return segment_segment_distance2(a.from, a.to, b.from, b.to) <= reach * reach;
}

namespace detail {

// Bounds that meet nothing (for a shape that slipped past `overlap_testable`).
static void never_overlapping(ConvexPiece& p) {
  p.kind = ConvexPiece::Kind::Round;
  p.axis_aligned = false;
  p.from = p.to = btVector3(0, 0, 0);
  p.radius = 0;
  p.lo = btVector3(kInfinity, kInfinity, kInfinity);
  p.hi = -p.lo;
}

int pieces_of(const btCollisionShape& shape, const btTransform& pose, int first, ConvexPiece* out, int& next) {
  next = -1;
  if (!shape.isCompound()) {
    if (!make_piece(shape, pose, out[0])) never_overlapping(out[0]);
    return 1;
  }
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  const int total = compound.getNumChildShapes();
  const int count = std::min(kPieceBatch, total - first);
  for (int k = 0; k < count; ++k) {
    ConvexPiece& p = out[k];
    if (!make_piece(*compound.getChildShape(first + k), pose * compound.getChildTransform(first + k), p))
      never_overlapping(p);
  }
  if (first + count < total) next = first + count;
  return std::max(count, 0);
}

}  // namespace detail

}  // namespace engine::bullet
