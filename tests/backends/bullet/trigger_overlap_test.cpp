// The exact "overlapping or not" answers given to pairs with a trigger: every combination of
// box, sphere and capsule, rotated, in compounds, just inside and just outside their surfaces,
// and deep inside; and against slower ways of telling on random poses and sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>

#include "backends/bullet/trigger_overlap.h"

using engine::bullet::overlap_testable;
using engine::bullet::overlapping_children;

namespace {

// Puts pairs of Bullet shapes through overlapping_children, mostly by way of overlap(), which asks
// in both orders. A table of hand-worked poses sits a kGap inside or outside contact, two smaller
// tests cover child indices and the shapes accepted, and the last compares seeded random poses
// with the functions in reference. Those call nothing from the tested header: round shapes are
// measured by distance, pairs of boxes by clipping edges.
constexpr btScalar kGap = btScalar(1e-3);  // "just": a millimetre off the surface
const btScalar kHalfTurn = SIMD_PI;
const btScalar kEighth = SIMD_PI / 4;
const btScalar kDiagonal = btSqrt(btScalar(0.5));  // a unit box turned by an eighth reaches this far

// The axis need not be of unit length, since btQuaternion divides by it, but it must not be zero.
// With the defaults the pose is a pure translation.
btTransform at(btVector3 position, btVector3 axis = {0, 1, 0}, btScalar angle = 0) {
  return btTransform(btQuaternion(axis, angle), position);
}

// The pairs of children found overlapping.
std::set<std::pair<int, int>> overlaps_of(const btCollisionShape& a, const btTransform& pa, const btCollisionShape& b,
                                          const btTransform& pb) {
  // A set, so neither the order of the callbacks nor a pair reported twice affects a comparison. A
  // shape that is not a compound counts as child 0.
  std::set<std::pair<int, int>> found;
  overlapping_children(a, pa, b, pb, [&](int i, int j) { found.insert({i, j}); });
  return found;
}

// A mismatch between the two orders is recorded as a failure of its own, and the caller still gets
// the answer for the order it gave.
bool overlap(const btCollisionShape& a, const btTransform& pa, const btCollisionShape& b, const btTransform& pb) {
  const bool ab = !overlaps_of(a, pa, b, pb).empty();
  EXPECT_EQ(ab, !overlaps_of(b, pb, a, pa).empty()) << "the answer does not depend on the order";
  return ab;
}

}  // namespace

TEST(TriggerOverlap, EachPairOfShapesOverlapsExactlyWhereItsSurfacesMeet) {
  // Bullet takes half extents here, so this box is 1 long on each side and the slab is 2 by 1 by
  // 4.
  btBoxShape unit(btVector3(0.5f, 0.5f, 0.5f));
  btBoxShape slab(btVector3(1, 0.5f, 2));
  btBoxShape big(btVector3(3, 3, 3));
  btSphereShape ball(0.5f);
  btSphereShape pebble(0.2f);
  btCapsuleShape upright(0.3f, 1.2f);  // along y, ends 0.9 from its centre
  // A capsule's height leaves out its caps: the ends lie 4 / 2 + 0.25 = 2.25 from the centre, so
  // two in line meet at 4.5.
  btCapsuleShapeX lying(0.25f, 4.0f);  // along x, long
  btCapsuleShapeZ along_z(0.25f, 4.0f);

  // Beyond a slab turned by an eighth about y, out of its vertical edge at (1, y, 2): the
  // nearest point of the box is on that edge.
  const btTransform slab_pose = at({3, 1, -2}, {0, 1, 0}, kEighth);
  // In the slab's own frame this points midway between its +x and +z faces. Any direction between
  // those two normals keeps the edge as the nearest feature, and y = 0.2 is within the half height
  // of 0.5, so no corner comes into it.
  const btVector3 edge_out = btVector3(1, 0, 1).normalized();
  // The offset is added before slab_pose is applied, so the distance is measured in the slab's
  // frame and survives the rotation. The pebble, of radius 0.2, touches at a distance of 0.2.
  auto beyond_slab_edge = [&](btScalar distance) {
    return btTransform(btQuaternion::getIdentity(), slab_pose * (btVector3(1, 0.2f, 2) + edge_out * distance));
  };
  // A unit box turned by an eighth about y has a vertical edge at x = +0.707; one turned by an
  // eighth about z has an edge along z at x = -0.707: placed side by side, only the cross
  // product of the two edges separates them (the pair turned as one, so that their bounds
  // overlap).
  const btTransform tilt = at({0, 0, 0}, {1, 1, 1}, 0.5f);
  const btTransform edge_a = tilt * at({0, 0, 0}, {0, 1, 0}, kEighth);
  // Each box reaches 0.707 towards the other, so centres 1.414 apart just touch; a negative gap
  // drives the edges past each other. The gap runs along x before the common tilt.
  auto edge_b = [&](btScalar gap) { return tilt * at({2 * kDiagonal + gap, 0, 0}, {0, 0, 1}, kEighth); };

  // Shapes are held by reference, so they must outlive the table. Contact distances are sums of
  // reaches: 0.7 is 0.5 + 0.2 for the two spheres, 1.1 is a capsule end at 0.9 plus 0.2, 0.55 is
  // two capsule radii, and 1.4 is half a box plus 0.9. The spheres beside the upright capsule sit
  // at y = 0.55, still below the 0.6 where its straight side ends.
  struct Case {
    const char* what;
    const btCollisionShape& a;
    btTransform pa;
    const btCollisionShape& b;
    btTransform pb;
    bool expected;
  } cases[] = {
      {"spheres just touching", ball, at({0, 0, 0}), pebble, at({0.7f - kGap, 0, 0}), true},
      {"spheres just apart", ball, at({0, 0, 0}), pebble, at({0.7f + kGap, 0, 0}), false},
      {"sphere at a capsule's side", upright, at({0, 0, 0}), pebble, at({0.5f - kGap, 0.55f, 0}), true},
      {"sphere off a capsule's side", upright, at({0, 0, 0}), pebble, at({0.5f + kGap, 0.55f, 0}), false},
      {"sphere on a capsule's cap", upright, at({0, 0, 0}), pebble, at({0, 1.1f - kGap, 0}), true},
      {"sphere over a capsule's cap", upright, at({0, 0, 0}), pebble, at({0, 1.1f + kGap, 0}), false},
      {"sphere off a turned capsule's cap", upright, at({1, 1, 1}, {0, 0, 1}, kEighth / 2), pebble,
       at(at({1, 1, 1}, {0, 0, 1}, kEighth / 2) * btVector3(0, 1.1f + kGap, 0)), false},
      {"crossing capsules touching", upright, at({0, 0, 0}), along_z, at({0.55f - kGap, 0.3f, 0}), true},
      {"crossing capsules apart", upright, at({0, 0, 0}), along_z, at({0.55f + kGap, 0.3f, 0}), false},
      {"parallel capsules touching", lying, at({0, 0, 0}), lying, at({3, 0.5f - kGap, 0}), true},
      {"parallel capsules apart", lying, at({0, 0, 0}), lying, at({3, 0.5f + kGap, 0}), false},
      {"capsule ends meeting", lying, at({0, 0, 0}), lying, at({4.5f - kGap, 0, 0}), true},
      {"capsule ends apart", lying, at({0, 0, 0}), lying, at({4.5f + kGap, 0, 0}), false},
      {"sphere at a turned box's edge", slab, slab_pose, pebble, beyond_slab_edge(0.2f - kGap), true},
      {"sphere off a turned box's edge", slab, slab_pose, pebble, beyond_slab_edge(0.2f + kGap), false},
      {"sphere on a box's face", unit, at({0, 0, 0}), ball, at({0, 1 - kGap, 0}), true},
      {"sphere off a box's corner", unit, at({0, 0, 0}), ball,
       at(btVector3(0.5f, 0.5f, 0.5f) + btVector3(1, 1, 1).normalized() * (0.5f + kGap)), false},
      {"sphere deep in a turned box", slab, slab_pose, pebble, at(slab_pose * btVector3(0.3f, 0, -1)), true},
      {"capsule along a turned box's edge", unit, at({0, 0, 0}, {0, 1, 0}, kEighth), along_z,
       at({kDiagonal + 0.25f - kGap, 0, 0.7f}), true},
      {"capsule off a turned box's edge", unit, at({0, 0, 0}, {0, 1, 0}, kEighth), along_z,
       at({kDiagonal + 0.25f + kGap, 0, 0.7f}), false},
      {"capsule's end over a box", unit, at({0, 0, 0}), upright, at({0.2f, 1.4f - kGap, 0}), true},
      {"capsule's end above a box", unit, at({0, 0, 0}), upright, at({0.2f, 1.4f + kGap, 0}), false},
      {"capsule through a box, ends outside", unit, at({0, 0, 0}, {1, 0, 0}, 0.3f), lying, at({0, 0.1f, 0}), true},
      {"capsule deep in a box", big, at({0, 0, 0}), upright, at({1, -1, 0.5f}), true},
      {"capsule deep in a turned box", big, at({0, 0, 0}, {1, 1, 0}, 0.4f), upright, at({0.5f, 0, 0}), true},
      {"boxes face to face", unit, at({0, 0, 0}), unit, at({1 - kGap, 0.3f, -0.2f}), true},
      {"boxes face apart", unit, at({0, 0, 0}), unit, at({1 + kGap, 0.3f, -0.2f}), false},
      {"turned box's edge on a face", unit, at({0, 0, 0}), unit, at({0.5f + kDiagonal - kGap, 0, 0}, {0, 1, 0}, kEighth), true},
      {"turned box's edge off a face", unit, at({0, 0, 0}), unit, at({0.5f + kDiagonal + kGap, 0, 0}, {0, 1, 0}, kEighth), false},
      {"edges crossing", unit, edge_a, unit, edge_b(-kGap), true},
      {"edges just apart", unit, edge_a, unit, edge_b(kGap), false},
      {"box deep in a turned box", big, at({0, 0, 0}, {1, 2, 3}, 1.0f), unit, at({0.5f, 0.5f, 0}, {0, 1, 0}, 0.2f), true},
      {"box in a box turned half round", big, at({0, 0, 0}, {0, 1, 0}, kHalfTurn), slab, at({1, 0, 0}), true},
      {"box around a sphere", big, at({0, 0, 0}), ball, at({2, 2, 2}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(overlap(c.a, c.pa, c.b, c.pb), c.expected);
  }
}

// The indices passed to the callback follow the order in which children were added, and the first
// index belongs to the first shape given. Here the plank is child 0 and the knob child 1.
TEST(TriggerOverlap, EachChildOfACompoundAnswersForItself) {
  btBoxShape plank(btVector3(0.5f, 0.1f, 0.5f));
  btSphereShape knob(0.3f);
  btCompoundShape body;
  body.addChildShape(at({2, 0, 0}), &plank);
  body.addChildShape(at({-2, 0, 0}), &knob);
  btBoxShape zone(btVector3(0.5f, 0.5f, 0.5f));
  // The body turned a quarter about y carries its knob from (-2, 0, 0) to (0, 0, 2).
  const btTransform turned = at({0, 0, 0}, {0, 1, 0}, SIMD_HALF_PI);
  // Contact is at 2 + 0.3 + 0.5 = 2.8: the knob's centre, its radius and half the zone. The plank
  // is on the far side, so the knob alone may be reported.
  EXPECT_EQ(overlaps_of(body, turned, zone, at({0, 0, 2.8f - kGap})), (std::set<std::pair<int, int>>{{1, 0}}));
  EXPECT_TRUE(overlaps_of(body, turned, zone, at({0, 0, 2.8f + kGap})).empty());
  // The zone covers z from -3.05 to -2.05 and the plank from -2.5 to -1.5, so they share a band
  // well clear of the surfaces.
  EXPECT_EQ(overlaps_of(zone, at({0, 0, -2.55f}), body, turned), (std::set<std::pair<int, int>>{{0, 0}}))
      << "the plank, now at (0, 0, -2)";
  btBoxShape wide(btVector3(3, 1, 0.5f));
  btCompoundShape zones;  // a compound on both sides
  zones.addChildShape(at({0, 0, 2}), &wide);
  zones.addChildShape(at({0, 0, -2}), &wide);
  // The zone at z = 2 meets only the knob and the one at z = -2 only the plank, so of four
  // possible pairs two must be found. Reporting every pair once the compounds touch would fail.
  EXPECT_EQ(overlaps_of(zones, at({0, 0, 0}), body, turned), (std::set<std::pair<int, int>>{{0, 1}, {1, 0}}));
}

// A compound is accepted only as a whole: mixed is refused although its box would pass alone.
TEST(TriggerOverlap, OnlyBoxesSpheresCapsulesAndTheirCompoundsAreAnsweredHere) {
  btBoxShape box(btVector3(1, 1, 1));
  btCylinderShape cylinder(btVector3(1, 1, 1));
  btCompoundShape plain, mixed;
  plain.addChildShape(at({1, 0, 0}), &box);
  mixed.addChildShape(at({1, 0, 0}), &box);
  mixed.addChildShape(at({-1, 0, 0}), &cylinder);
  EXPECT_TRUE(overlap_testable(box));
  EXPECT_TRUE(overlap_testable(plain));
  EXPECT_FALSE(overlap_testable(cylinder));
  EXPECT_FALSE(overlap_testable(mixed)) << "one child Bullet must answer sends the whole pair to Bullet";
}

// Slower answers by other means, for the random poses below.
namespace reference {

// Half extents, as btBoxShape takes them, measured along the axes of the pose.
struct Box {
  btTransform pose;
  btVector3 half;
};
// The points within a radius of a segment. This covers both round kinds: a capsule has its cap
// centres as ends, a sphere has from equal to to.
struct Round {
  btVector3 from, to;
  btScalar radius;
};

// Distance from a world point to the box, zero anywhere inside it. The point is brought into the
// box's frame, where each axis adds only what sticks out: overshoots of 3, 4 and 0 give 5.
btScalar outside_box(const Box& box, const btVector3& world) {
  const btVector3 p = box.pose.invXform(world);
  btScalar sum = 0;
  for (int i = 0; i < 3; ++i) sum += btPow(std::max(btFabs(p[i]) - box.half[i], btScalar(0)), 2);
  return btSqrt(sum);
}

// Distance from a point to the nearest point of the segment. The projection is clamped so that
// points beyond an end are measured to that end, and a segment of no length, as a sphere has,
// takes t = 0 instead of dividing by zero.
btScalar off_segment(const btVector3& p, const btVector3& from, const btVector3& to) {
  const btVector3 d = to - from;
  const btScalar t = d.length2() > 0 ? std::clamp((p - from).dot(d) / d.length2(), btScalar(0), btScalar(1)) : 0;
  return (p - (from + d * t)).length();
}

// The least of a convex function of t in 0..1, by golden sections.
template <class F>
btScalar least(F&& f) {
  // About 0.618, the share of the interval kept by each pass. Sixty passes would leave some 3e-13
  // of it in exact arithmetic, finer than a float can tell.
  const btScalar g = (btSqrt(btScalar(5)) - 1) / 2;
  btScalar lo = 0, hi = 1;
  for (int i = 0; i < 60; ++i) {
    const btScalar x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    // With a convex function, a lower value at x1 means the minimum cannot lie beyond x2, so that
    // end can be dropped. Without convexity the search could settle in the wrong dip.
    if (f(x1) < f(x2)) hi = x2; else lo = x1;
  }
  // The bracket only closes in on 0 or 1, so the ends are tried exactly; the minimum is there when
  // a capsule's cap is what comes nearest.
  return std::min({f(0), f(1), f((lo + hi) / 2)});
}

// Two boxes overlap when an edge of one passes through the other (a box inside the other
// included): edges clipped against the other's slabs.
bool edge_enters(const btVector3& from, const btVector3& to, const Box& box) {
  // Both ends are taken into the box's frame, so t from 0 to 1 covers the edge and the box becomes
  // three axis-aligned slabs.
  const btVector3 o = box.pose.invXform(from), d = box.pose.invXform(to) - o;
  btScalar t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    // An edge parallel to this slab cannot be divided by d: it is either outside for its whole
    // length or not limited by this axis at all.
    if (btFabs(d[i]) < 1e-9f) {
      if (btFabs(o[i]) > box.half[i]) return false;
      continue;
    }
    // The values of t where the edge crosses the slab's two planes. From -2 to 2 against a half
    // extent of 1, they are 0.25 and 0.75.
    btScalar a = (-box.half[i] - o[i]) / d[i], b = (box.half[i] - o[i]) / d[i];
    // An edge running in the negative direction meets the far plane first.
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    // No stretch of the edge is left inside all the slabs so far. Equal limits pass, so a bare
    // touch counts as entering.
    if (t0 > t1) return false;
  }
  return true;
}
// Goes through the 12 edges of a, four along each axis. The test is one-way: when b lies wholly
// inside a, no edge of a reaches it, which is why the gap of two boxes asks both ways round.
bool any_edge_enters(const Box& a, const Box& b) {
  for (int axis = 0; axis < 3; ++axis)
    for (int corner = 0; corner < 4; ++corner) {
      btVector3 p = a.half;
      // The two bits of corner pick the signs on the other two axes, and so which of the four
      // parallel edges is meant.
      p[(axis + 1) % 3] *= corner & 1 ? 1 : -1;
      p[(axis + 2) % 3] *= corner & 2 ? 1 : -1;
      btVector3 q = p;
      p[axis] = -p[axis];
      if (edge_enters(a.pose * p, a.pose * q, b)) return true;
    }
  return false;
}

// Signed: below zero when overlapping (its size only matters near zero).
btScalar gap(const Box& a, const Box& b) { return any_edge_enters(a, b) || any_edge_enters(b, a) ? -1 : 1; }
// Distance to a convex box is convex along the segment, as least() requires. Once the axis enters
// the box the distance is zero and the result stays at minus the radius however deep it goes.
btScalar gap(const Round& r, const Box& b) {
  return least([&](btScalar t) { return outside_box(b, r.from.lerp(r.to, t)); }) - r.radius;
}
// Only the position on a is searched for; the nearest point of b is found exactly for each t. That
// leaves one convex function of t instead of a search over two.
btScalar gap(const Round& a, const Round& b) {
  return least([&](btScalar t) { return off_segment(a.from.lerp(a.to, t), b.from, b.to); }) - a.radius - b.radius;
}

}  // namespace reference

// The seed is fixed, so a failing pose number names the same pose on the next run with the same
// standard library.
TEST(TriggerOverlap, AgreesWithSlowerMeansOnRandomPoses) {
  std::mt19937 random(20);
  std::uniform_real_distribution<btScalar> place(-1.6f, 1.6f), unit(-1, 1), angle(0, 2 * SIMD_PI), size(0.05f, 1.2f);
  auto random_pose = [&] {
    btVector3 axis(unit(random), unit(random), unit(random));
    // An axis this short cannot be normalized reliably, so y stands in for it.
    if (axis.length2() < 1e-4f) axis = {0, 1, 0};
    return btTransform(btQuaternion(axis.normalized(), angle(random)), btVector3(place(random), place(random), place(random)));
  };
  enum Kind { Box, Sphere, Capsule };
  int compared = 0, overlapping = 0;
  for (Kind ka : {Box, Sphere, Capsule}) {
    for (Kind kb : {Box, Sphere, Capsule}) {
      // Six kinds of pair remain of nine. overlap() already asks both orders, and having the lower
      // kind first puts a box, if there is one, in a.
      if (kb < ka) continue;
      SCOPED_TRACE(testing::Message() << "kinds " << ka << " and " << kb);
      for (int k = 0; k < 600; ++k) {
        const btTransform pa = random_pose(), pb = random_pose();
        const btVector3 ha(size(random), size(random), size(random)), hb(size(random), size(random), size(random));
        // The same three random numbers serve each kind: a sphere uses x as its radius, a capsule
        // x as its radius and y as half the distance between its cap centres, hence the doubling.
        auto make = [](Kind kind, btVector3 half) -> std::unique_ptr<btCollisionShape> {
          switch (kind) {
            case Box: return std::make_unique<btBoxShape>(half);
            case Sphere: return std::make_unique<btSphereShape>(half.x());
            case Capsule: return std::make_unique<btCapsuleShape>(half.x(), 2 * half.y());
          }
          return nullptr;
        };
        // Must describe the same solid as make(): a btCapsuleShape lies along its local y, which
        // is column 1 of the rotation.
        auto round = [](Kind kind, const btTransform& pose, btVector3 half) {
          const btVector3 along = kind == Capsule ? pose.getBasis().getColumn(1) * half.y() : btVector3(0, 0, 0);
          return reference::Round{pose.getOrigin() - along, pose.getOrigin() + along, half.x()};
        };
        const auto a = make(ka, ha), b = make(kb, hb);
        btScalar gap = 0;
        if (ka == Box && kb == Box) gap = reference::gap(reference::Box{pa, ha}, reference::Box{pb, hb});
        else if (ka == Box) gap = reference::gap(round(kb, pb, hb), reference::Box{pa, ha});
        else gap = reference::gap(round(ka, pa, ha), round(kb, pb, hb));
        // Only the distances of round shapes can land here, since two boxes give exactly -1 or 1.
        if (btFabs(gap) < 1e-4f) continue;  // too close to call for either
        const bool expected = gap < 0;
        ASSERT_EQ(overlap(*a, pa, *b, pb), expected) << "pose " << k << ", gap " << gap;
        ++compared;
        overlapping += expected;
      }
    }
  }
  // At most 6 * 600 = 3600 poses are tried, so this fails if more than about 600 were skipped.
  EXPECT_GT(compared, 3000);
  // With the next line it keeps the overlapping share between a fifth and four fifths, so a test
  // that always gave one answer could not pass.
  EXPECT_GT(overlapping, compared / 5) << "the poses test both answers";
  EXPECT_LT(overlapping, compared * 4 / 5);
}
