#pragma once
/// The first-person player rig: a capsule body that walks on floors and against walls, with a
/// camera child at eye height tagged "MainCamera". It moves by the "Horizontal" and "Vertical"
/// input axes (WASD, the arrow keys, and the on-screen joystick, which feeds them) plus any
/// move set from code, and looks by dragging on its touch-look area or by moving the mouse
/// with the right button held.
///
/// The body is a dynamic `RigidBody` with a `CapsuleCollider` on the rig's object (added when
/// the scene has none), rotation frozen: the rig sets its walking velocity before every
/// physics step and the physics world keeps it out of walls; gravity keeps it on the floor.
/// Freezing or making the body kinematic stops the walk; setting the object's position
/// teleports it. Turning left and right turns the object; looking up and down tilts the camera.
/// While the camera is switched off (the player hides somewhere with another view) the rig
/// neither walks nor turns by input. A captured pointer (`InputSystem::pointer_captured`) looks
/// without a button held; a controller's right stick looks too.
///
/// On the ground (solid, within `ground_snap` below the feet and no steeper than `max_slope`)
/// the rig walks along it: up and down a ramp, such as the one laid under a flight of stairs,
/// at its walking speed along the slope, standing still where it stops instead of sliding, and
/// keeping to the ground over the edge at the top of a flight instead of hopping off it.
/// Beyond `ground_snap` it falls.
///
/// The player's comfort settings (`comfort_settings()`) scale the look for the mouse and for
/// touch, invert it, set the camera's field of view (its own when 0), switch the head bob and
/// choose whether the "run" action is held or toggled. A rig runs only when its `run_speed`
/// is above its `walk_speed`, and bobs only when `head_bob` is above 0.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

namespace engine {

class Object;
class PhysicsWorld;
class RigidBody;
class Joystick;
class TouchLookArea;

class PlayerRig final : public Component {
 public:
  /// Metres per second at full tilt.
  float walk_speed = 2.5f;
  /// Degrees turned per pixel of drag or mouse movement.
  float look_sensitivity = 0.2f;
  /// Degrees per second turned with a controller's right stick all the way over.
  float pad_look_speed = 150.0f;
  /// Metres per second while running (the "run" action's key held, or toggled on); at or
  /// below `walk_speed` the rig does not run.
  float run_speed = 0;
  /// Metres the camera rises and falls while walking at full speed; 0: no bob.
  float head_bob = 0;
  /// The camera's height above the object's origin (the feet).
  float eye_height = 1.6f;
  /// The capsule made when the object has none.
  float radius = 0.3f;
  float height = 1.8f;
  /// The steepest ground walked on, degrees; steeper faces are walls.
  float max_slope = 50.0f;
  /// Metres below the feet within which the rig keeps to the ground instead of falling.
  float ground_snap = 0.35f;
  /// Limits of looking up (negative) and down, degrees.
  float min_pitch = -80.0f;
  float max_pitch = 80.0f;
  /// The camera: found among the children (tagged "MainCamera") or made when not set.
  Ref<Object> camera;
  /// The rig's on-screen joystick. It feeds the axes by itself; the reference lets the game
  /// show, hide and switch it with the rig.
  Ref<Joystick> joystick;
  /// Drags on it turn the view.
  Ref<TouchLookArea> look_area;
  /// Read the "Horizontal" and "Vertical" axes (keyboard and joystick).
  bool use_axes = true;
  /// Look with the mouse while its right button is held, or always while the pointer is captured.
  bool mouse_look = true;

  /// A move from code, added to the axes: x strafes right, y walks forward (-1..1 each).
  void set_move(Vec2 move) { move_ = move; }
  Vec2 move() const { return move_; }
  /// Turns by `degrees`: x to the right, y downward.
  void add_look(Vec2 degrees);
  /// Turns the body and tilts the camera so the camera faces `point`.
  void look_at(Vec3 point);
  /// Degrees the body is turned about the vertical axis, and the camera tilted (down > 0).
  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  /// Running now (held, or toggled on).
  bool running() const;
  /// The body on the rig's object.
  RigidBody* body() const;

  void on_create() override;
  void on_frame() override;
  void on_physics_step() override;
  void on_disable() override;
  static void describe(SchemaBuilder<PlayerRig>& s);

 private:
  /// The camera is set and switched off.
  bool view_off() const;
  void read_look();
  void apply_look();
  /// The field of view the comfort settings ask for, or the camera's own.
  void apply_field_of_view();
  void apply_head_bob(float speed_share);
  /// The ground under the feet: its normal and the gap between it and the body (negative when
  /// pressed into it). False when there is none within `ground_snap` or it is too steep.
  bool ground_below(Vec3& normal, float& gap) const;
  Vec2 move_{0, 0};
  float own_fov_ = 0;
  float bob_phase_ = 0;
  float bob_offset_ = 0;
  bool run_toggled_ = false;
  float yaw_ = 0;
  float pitch_ = 0;
  PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine
