#pragma once
/// The edge between the physics world and the library that simulates it (backends/bullet).
/// The world keeps the components, their bookkeeping and the callbacks; a backend keeps
/// bodies, steps them and answers queries. Bodies are opaque handles with a generation count;
/// results are status values, never exceptions.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/debug_draw.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine {

/// A body in the backend. Stale handles are detected (the generation no longer matches).
struct BodyHandle {
  uint32_t index = 0;  ///< 0 is the null handle
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  friend bool operator==(const BodyHandle&, const BodyHandle&) = default;
};

enum class PhysicsStatus {
  Ok,
  InvalidHandle,  ///< the body was destroyed (or never made)
  InvalidShape,   ///< a size is zero, negative or not a number
  InvalidMesh,    ///< a mesh has no triangles or an index out of range
};
const char* physics_status_text(PhysicsStatus status);

/// How a body moves.
enum class BodyMotion : uint8_t {
  Static,     ///< never moves by itself; placed by `set_pose`
  Kinematic,  ///< follows the poses given to `set_pose`, pushing dynamic bodies
  Dynamic,    ///< moved by the simulation
};

/// One collider's shape inside a body; `shape.center` places it in the body's frame.
struct BodyShape {
  Collider* collider = nullptr;
  ColliderShape shape;
};

/// Mass and damping of a dynamic body.
struct BodyDynamics {
  float mass = 1;
  /// Fraction of linear (angular) velocity lost per second, 0..1.
  float linear_damping = 0;
  float angular_damping = 0;
  bool gravity = true;
  /// 1 where the body may move (turn) along (about) a world axis, 0 where it is frozen.
  Vec3 linear_factor{1, 1, 1};
  Vec3 angular_factor{1, 1, 1};
  friend bool operator==(const BodyDynamics&, const BodyDynamics&) = default;
};

struct BodyDef {
  BodyMotion motion = BodyMotion::Static;
  bool trigger = false;
  int layer = 0;
  /// Bodies with the same non-zero group never pair (a body and the colliders it carries).
  uint64_t group = 0;
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  /// One shape for static bodies and triggers; any number for a rigid body (none is allowed).
  std::vector<BodyShape> shapes;
  BodyDynamics dynamics;
  Vec3 velocity{0, 0, 0};
  Vec3 angular_velocity{0, 0, 0};
};

/// Two colliders touching after a step; `normal` points out of `b` toward `a`.
struct TouchingPair {
  Collider* a = nullptr;
  Collider* b = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float separation = 0;
};

struct RayResult {
  Collider* collider = nullptr;
  float fraction = 0;  ///< along the segment, 0..1
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
};

class PhysicsBackend {
 public:
  virtual ~PhysicsBackend() = default;

  /// A new body from `def`; `out` names it until it is destroyed.
  virtual PhysicsStatus create_body(const BodyDef& def, BodyHandle& out) = 0;
  virtual PhysicsStatus destroy_body(BodyHandle body) = 0;
  /// Static and dynamic bodies are placed at once; kinematic bodies move there over the next
  /// step.
  virtual PhysicsStatus set_pose(BodyHandle body, Vec3 position, Quat rotation) = 0;
  /// The body's world pose.
  virtual PhysicsStatus pose(BodyHandle body, Vec3& position, Quat& rotation) const = 0;
  /// The layer ray casts and overlaps filter on.
  virtual PhysicsStatus set_layer(BodyHandle body, int layer) = 0;
  /// Mass, damping, gravity and frozen axes of a dynamic body.
  virtual PhysicsStatus set_dynamics(BodyHandle body, const BodyDynamics& dynamics) = 0;
  /// Linear (m/s) and angular (rad/s) velocity in world space.
  virtual PhysicsStatus velocity(BodyHandle body, Vec3& linear, Vec3& angular) const = 0;
  virtual PhysicsStatus set_velocity(BodyHandle body, Vec3 linear, Vec3 angular) = 0;
  /// World-space force or torque; continuous modes act over the next step only.
  virtual PhysicsStatus add_force(BodyHandle body, Vec3 force, ForceMode mode) = 0;
  virtual PhysicsStatus add_torque(BodyHandle body, Vec3 torque, ForceMode mode) = 0;
  /// A dynamic body put to sleep at rest, and waking it.
  virtual bool sleeping(BodyHandle body) const = 0;
  virtual void wake(BodyHandle body) = 0;

  /// Gravity of the dynamic bodies that use it.
  virtual void set_gravity(Vec3 gravity) = 0;
  /// Advances the simulation by one fixed step of `seconds`.
  virtual void step(float seconds) = 0;
  /// Every pair of colliders in contact (solid pairs) or overlapping (pairs with a trigger),
  /// at most once per pair, in no particular order.
  virtual void touching_pairs(std::vector<TouchingPair>& out) = 0;

  /// The closest non-trigger collider on a layer of `mask` along the segment.
  virtual bool raycast(Vec3 from, Vec3 to, uint32_t mask, RayResult& out) const = 0;
  /// Colliders on a layer of `mask` overlapping the sphere (each once, in no particular order).
  virtual void overlap_sphere(Vec3 center, float radius, uint32_t mask, bool include_triggers,
                              std::vector<Collider*>& out) const = 0;

  /// Appends the wireframes of every body.
  virtual void draw(std::vector<DebugLine>& out) const = 0;
  /// Bodies alive.
  virtual size_t body_count() const = 0;
};

}  // namespace engine
