#pragma once
/// A rigid body: the solid colliders on its object move as one body. A dynamic body is moved
/// by the physics world and drives its object's transform; a kinematic body follows its
/// transform (and pushes dynamic bodies out of the way). Setting the transform of a dynamic
/// body from code teleports it. Fields may be changed at any time: the world applies them at
/// the next physics step.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/schema.h"

namespace engine {

class PhysicsWorld;

/// How `add_force` and `add_torque` treat their argument.
enum class ForceMode {
  Force,          ///< continuous force over the next step, in newtons (mass matters)
  Acceleration,   ///< continuous acceleration over the next step (mass does not matter)
  Impulse,        ///< an instant kick, in newton-seconds (mass matters)
  VelocityChange  ///< an instant change of velocity (mass does not matter)
};
MORWICK_ENUM_NAMES(ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange")

/// One flag per world axis.
struct AxisFlags {
  static constexpr std::string_view kTypeName = "AxisFlags";
  bool x = false;
  bool y = false;
  bool z = false;
  bool any() const { return x || y || z; }
  friend bool operator==(const AxisFlags&, const AxisFlags&) = default;
  static void describe(SchemaBuilder<AxisFlags>& s) { s.field("x", &AxisFlags::x).field("y", &AxisFlags::y).field("z", &AxisFlags::z); }
};

/// Axes along which a body may not move or about which it may not turn.
struct Constraints {
  static constexpr std::string_view kTypeName = "Constraints";
  AxisFlags freeze_position;
  AxisFlags freeze_rotation;
  /// Every position and rotation axis frozen.
  static Constraints all() { return {{true, true, true}, {true, true, true}}; }
  friend bool operator==(const Constraints&, const Constraints&) = default;
  static void describe(SchemaBuilder<Constraints>& s) {
    s.field("freeze_position", &Constraints::freeze_position).field("freeze_rotation", &Constraints::freeze_rotation);
  }
};

class RigidBody final : public Component {
 public:
  /// Kilograms; must be above zero.
  float mass = 1.0f;
  /// Linear damping: the fraction of velocity lost per second is about `drag` × seconds.
  float drag = 0.0f;
  /// Angular damping, like `drag`.
  float angular_drag = 0.05f;
  /// Gravity pulls the body (dynamic bodies only).
  bool use_gravity = true;
  /// The body follows its transform instead of being simulated.
  bool is_kinematic = false;
  /// Frozen axes.
  Constraints constraints;

  /// World velocity in metres per second.
  Vec3 velocity() const;
  /// Sets the velocity of a dynamic body (kinematic bodies ignore it).
  void set_velocity(Vec3 v);
  /// World angular velocity in radians per second.
  Vec3 angular_velocity() const;
  /// Sets the angular velocity of a dynamic body.
  void set_angular_velocity(Vec3 w);

  /// Adds a force in world space (see `ForceMode`). Kinematic bodies ignore forces.
  void add_force(Vec3 force, ForceMode mode = ForceMode::Force);
  /// Adds a torque in world space.
  void add_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
  /// Adds a torque given in the body's own frame.
  void add_relative_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
  /// Moves the body to a world position at the next step (a kinematic body sweeps there,
  /// pushing dynamic bodies; a dynamic body is placed there).
  void move_position(Vec3 position);
  /// Turns the body to a world rotation at the next step, like `move_position`.
  void move_rotation(Quat rotation);
  /// Freezes every axis (shorthand for `constraints = Constraints::all()`).
  void freeze_all() { constraints = Constraints::all(); }
  /// True when the physics world has put the resting body to sleep.
  bool is_sleeping() const;
  /// Wakes a sleeping body.
  void wake_up();

  void on_enable() override;
  void on_disable() override;
  static void describe(SchemaBuilder<RigidBody>& s);

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  // Values kept while the body is not in a physics world.
  Vec3 velocity_{0, 0, 0};
  Vec3 angular_velocity_{0, 0, 0};
};

}  // namespace engine
