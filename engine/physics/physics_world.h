#pragma once
/// The physics world: the system that keeps every enabled collider and rigid body of the
/// running world in a physics backend, steps it at each fixed step, writes dynamic bodies back
/// to their transforms, and delivers trigger and collision callbacks. Queries (ray casts,
/// overlap spheres) see the colliders where the last step left them, plus any added since.
///
/// Pairs: a pair with a trigger is reported when at least one side moves (carries or is
/// carried by a rigid body); a solid pair when at least one side is a dynamic body. Colliders
/// of one object, or of one rigid body and the objects below it, never pair. Callbacks go, in
/// a stable order (by when the colliders were registered), to every live component of both
/// objects that overrides the hook. A collider that is disabled, deactivated or destroyed
/// simply leaves: its pairs end without an exit callback, and it is paired afresh when it
/// comes back.

#include <memory>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/core/layer.h"
#include "engine/core/system.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_backend.h"
#include "engine/render/debug_draw.h"

namespace engine {

class World;
class Object;

class PhysicsWorld final : public System, public DebugDrawSource {
 public:
  /// `backend` must not be null: there is no physics without one.
  PhysicsWorld(World& world, std::unique_ptr<PhysicsBackend> backend);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- queries ----------------------------------------------------------------------------
  /// The closest non-trigger collider on a layer of `mask` along the ray, at most
  /// `max_distance` from `origin`. `direction` need not be normalised; a zero direction hits
  /// nothing. On a miss `hit` is cleared.
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance, LayerMask mask);
  /// The same against the default layers (every layer except "Ignore Raycast").
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
               float max_distance = std::numeric_limits<float>::infinity());
  /// True when no non-trigger collider on a layer of `blockers` lies on the segment from
  /// `eye` to `target`. An eye inside a collider is not blocked by it (a head inside its own
  /// capsule); a `target` inside a collider is (it is behind that surface). When blocked and
  /// `blocker` is given, it holds the first thing in the way; otherwise it is cleared.
  bool line_of_sight(Vec3 eye, Vec3 target, LayerMask blockers, RaycastHit* blocker = nullptr);
  /// The same toward `target`'s position; the colliders of the target and of the objects below
  /// it never block, so a target on a blocking layer can still be seen.
  bool line_of_sight(Vec3 eye, const Object& target, LayerMask blockers, RaycastHit* blocker = nullptr);
  /// Colliders on a layer of `mask` that overlap the sphere, in registration order. Triggers
  /// only when `include_triggers`.
  std::vector<Collider*> overlap_sphere(Vec3 center, float radius, LayerMask mask, bool include_triggers = false);
  /// Every layer except one named "Ignore Raycast" in the build's layer list.
  LayerMask default_layers() const;

  /// World gravity, metres per second squared (default 9.81 down).
  void set_gravity(Vec3 gravity);
  Vec3 gravity() const { return gravity_; }
  /// Wireframes of every collider as the last step left it (the renderer asks for them while
  /// debug lines are on).
  void debug_lines(std::vector<DebugLine>& out) const override;
  size_t collider_count() const { return collider_count_; }
  PhysicsBackend& backend() { return *backend_; }
  /// Applies added, removed and changed colliders now (done before every step and query).
  void flush();

  // ---- the frame --------------------------------------------------------------------------
  void begin_frame(World& world) override;
  void physics_step(World& world, float step) override;

  // ---- registration (colliders and bodies call these from their enable hooks) -------------
  /// Starts simulating a collider (its enable hook calls this).
  void add(Collider& collider);
  /// Stops simulating it; its pairs end without exit callbacks.
  void remove(Collider& collider);
  /// Makes the colliders on the body's object one moving body.
  void add(RigidBody& body);
  /// Its colliders become static again; the velocity is kept in the component.
  void remove(RigidBody& body);

  // ---- rigid body access (RigidBody forwards to these) ------------------------------------
  /// The body's velocities; false when it is not in the simulation.
  bool body_velocity(const RigidBody& body, Vec3& linear, Vec3& angular);
  /// Sets a dynamic body's velocities (frozen axes stay at zero).
  void set_body_velocity(RigidBody& body, Vec3 linear, Vec3 angular);
  /// World-space force on a dynamic body.
  void add_body_force(RigidBody& body, Vec3 force, ForceMode mode);
  /// World-space torque on a dynamic body.
  void add_body_torque(RigidBody& body, Vec3 torque, ForceMode mode);
  /// True when the simulation has put the resting body to sleep.
  bool body_sleeping(const RigidBody& body) const;
  /// Wakes a sleeping body.
  void wake_body(RigidBody& body);

 private:
  struct Entry;
  struct Pair {
    uint64_t first = 0, second = 0;  // collider serials, first < second
    Collider* a = nullptr;           // serial `first`
    Collider* b = nullptr;
    bool trigger = false;
    friend bool operator<(const Pair& x, const Pair& y) {
      return x.first != y.first ? x.first < y.first : x.second < y.second;
    }
  };
  struct Event {
    Pair pair;
    bool enter = true;
    TouchingPair contact;
  };

  Entry& entry_for(Object& object);
  Entry* find_entry(const Object& object) const;
  void drop_entry(Entry& entry);
  void mark_dirty(Entry& entry);
  void mark_subtree_dirty(Object& root);
  void destroy_bodies(Entry& entry);
  void rebuild(Entry& entry);
  void sync(Entry& entry);
  void make_step_lists();
  void stir(Entry& entry);
  void stir_below(Object& moved);
  void gather_stirred();
  void write_back(Entry& entry);
  void adopt_existing();
  BodyHandle built_body(const RigidBody& body, bool dynamic_only);
  BodyDynamics dynamics_of(const RigidBody& body, Entry& entry) const;
  void purge_pairs(const Collider& collider);
  void find_events(std::vector<Event>& events);
  void deliver(const Event& event);
  bool still_paired(const Pair& pair) const;

  World& world_;
  std::unique_ptr<PhysicsBackend> backend_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<const Object*, Entry*> by_object_;
  std::vector<Entry*> dirty_;
  // What a step looks at. Entries with a body are synced every step; the others only when a
  // transform on their chain was written, one of their colliders' fields changed, or any
  // object's layer did: until then their sync would find nothing to do.
  struct Quiet {
    Collider* collider;
    Entry* entry;
  };
  std::vector<Entry*> bodies_;
  std::vector<Quiet> quiet_;
  bool step_lists_stale_ = true;
  uint64_t layer_clock_seen_ = 0;
  std::vector<Transform*> moves_;
  std::vector<Entry*> stirred_;
  std::vector<Pair> pairs_;  // sorted
  // Kept from step to step so that a step allocates nothing.
  std::vector<TouchingPair> touching_;
  std::vector<Event> touching_now_, events_;
  std::vector<uint32_t> touching_order_;
  std::vector<Pair> pairs_next_;
  uint64_t next_serial_ = 1;
  size_t collider_count_ = 0;
  Vec3 gravity_{0, -9.81f, 0};
  float step_ = 0.02f;
  bool adopted_ = false;
  LayerMask default_layers_;
};

/// The physics world of the running world. Asserts when none is installed.
PhysicsWorld& physics();
/// `physics().raycast(...)` against `mask`.
bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance, LayerMask mask);
/// `physics().raycast(...)` against the default layers.
bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
             float max_distance = std::numeric_limits<float>::infinity());
/// `physics().line_of_sight(...)` toward a point.
bool line_of_sight(Vec3 eye, Vec3 target, LayerMask blockers, RaycastHit* blocker = nullptr);
/// `physics().line_of_sight(...)` toward an object.
bool line_of_sight(Vec3 eye, const Object& target, LayerMask blockers, RaycastHit* blocker = nullptr);
/// `physics().overlap_sphere(...)`.
std::vector<Collider*> overlap_sphere(Vec3 center, float radius, LayerMask mask);

}  // namespace engine
