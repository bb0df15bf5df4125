#include "engine/kit/player_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/comfort/comfort_system.h"
#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/kit/joystick.h"
#include "engine/kit/touch_look_area.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(PlayerRig);

namespace {
// Ground whose normal is this close to straight up is level.
constexpr float kLevel = 0.9995f;
}  // namespace

RigidBody* PlayerRig::body() const { return object().get_component<RigidBody>(); }

void PlayerRig::on_create() {
  Object& o = object();
  if (!o.get_component<Collider>()) {
    auto& capsule = o.add_component<CapsuleCollider>();
    capsule.radius = radius;
    capsule.height = height;
    capsule.center = {0, height * 0.5f, 0};
    // Slides along walls instead of sticking to them.
    capsule.friction = 0;
  }
  RigidBody* b = body();
  if (!b) {
    b = &o.add_component<RigidBody>();
    b->mass = 70;
    b->angular_drag = 0;
  }
  physics_ = world().find_system<PhysicsWorld>();
  // The rig turns itself; contacts must not tip it over.
  b->constraints.freeze_rotation = {true, true, true};

  if (!camera) {
    for (size_t i = 0; i < o.child_count() && !camera; ++i)
      if (o.child(i).compare_tag("MainCamera")) camera = &o.child(i);
  }
  if (!camera) {
    Object& cam = world().create_object("Camera", &o);
    cam.set_tag("MainCamera");
    cam.transform().set_local_position({0, eye_height, 0});
    camera = &cam;
  }
  if (Object* cam = camera.get())
    if (const Camera* c = cam->get_component<Camera>()) own_fov_ = c->field_of_view;
  read_look();
}

void PlayerRig::apply_field_of_view() {
  Object* cam = camera.get();
  Camera* c = cam ? cam->get_component<Camera>() : nullptr;
  if (!c) return;
  const float wanted = comfort_settings().field_of_view;
  c->field_of_view = wanted > 0 ? wanted : own_fov_;
}

bool PlayerRig::running() const {
  if (run_speed <= walk_speed) return false;
  return comfort_settings().toggle_run ? run_toggled_ : input().key(input().bindings().default_of("run"));
}

void PlayerRig::apply_head_bob(float speed_share) {
  Object* cam = camera.get();
  if (!cam || head_bob <= 0) return;
  const float seconds = delta_time();
  if (comfort_settings().head_bob && speed_share > 0.05f) {
    // About two steps a second at a walk, quicker at a run.
    bob_phase_ = std::fmod(bob_phase_ + seconds * 2.0f * glm::pi<float>() * 1.8f * speed_share, 2.0f * glm::pi<float>());
  } else {
    bob_phase_ = 0;  // standing still, or bob switched off: the eye stays level
  }
  const float offset = std::sin(bob_phase_) * head_bob * std::min(speed_share, 1.0f);
  Vec3 p = cam->transform().local_position();
  p.y += offset - bob_offset_;
  bob_offset_ = offset;
  cam->transform().set_local_position(p);
}

void PlayerRig::read_look() {
  const Vec3 forward = transform().forward();
  yaw_ = glm::degrees(std::atan2(forward.x, forward.z));
  if (Object* cam = camera.get()) {
    const Vec3 f = cam->transform().local_rotation() * kForward;
    pitch_ = glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f)));
  }
}

void PlayerRig::add_look(Vec2 degrees) {
  // Start from the pose as it is: the game turns the rig too (a level's spawn point).
  read_look();
  yaw_ = std::fmod(yaw_ + degrees.x, 360.0f);
  pitch_ = std::clamp(pitch_ + degrees.y, min_pitch, max_pitch);
  apply_look();
}

void PlayerRig::look_at(Vec3 point) {
  Object* cam = camera.get();
  const Vec3 eye = cam ? cam->transform().position() : transform().position() + Vec3(0, eye_height, 0);
  const Vec3 d = point - eye;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  if (flat < 1e-6f && std::abs(d.y) < 1e-6f) return;
  if (flat > 1e-6f) yaw_ = glm::degrees(std::atan2(d.x, d.z));
  pitch_ = std::clamp(glm::degrees(std::atan2(-d.y, flat)), min_pitch, max_pitch);
  apply_look();
}

void PlayerRig::apply_look() {
  transform().set_rotation(glm::angleAxis(glm::radians(yaw_), kUp));
  if (Object* cam = camera.get()) cam->transform().set_local_rotation(glm::angleAxis(glm::radians(pitch_), kRight));
}

bool PlayerRig::view_off() const {
  const Object* cam = camera.get();
  return cam && !cam->active_in_hierarchy();
}

void PlayerRig::on_frame() {
  InputSystem& in = input();
  const ComfortSettings& comfort = comfort_settings();
  apply_field_of_view();
  if (comfort.toggle_run && in.key_down(in.bindings().default_of("run"))) run_toggled_ = !run_toggled_;
  if (!comfort.toggle_run) run_toggled_ = false;
  // Degrees: x to the right, y upward, as the player moved.
  Vec2 look(0);
  if (TouchLookArea* area = look_area.get()) look += area->take_drag() * look_sensitivity * comfort.touch_sensitivity;
  if (view_off()) return;
  if (mouse_look && (in.pointer_held(PointerButton::Right) || in.pointer_captured()))
    look += in.pointer_delta() * look_sensitivity * comfort.mouse_sensitivity;
  look += in.pad_look() * pad_look_speed * delta_time() * comfort.mouse_sensitivity;
  if (comfort.invert_look) look.y = -look.y;
  if (look != Vec2(0)) add_look(Vec2(look.x, -look.y));
  if (const RigidBody* b = body()) {
    const Vec3 v = b->velocity();
    apply_head_bob(walk_speed > 0 ? std::sqrt(v.x * v.x + v.z * v.z) / walk_speed : 0.0f);
  }
}

void PlayerRig::on_physics_step() {
  RigidBody* b = body();
  if (!b || b->is_kinematic) return;
  // Input is up to date from the frame's first step, so the walk answers in the same frame.
  Vec2 walk = view_off() ? Vec2(0) : move_;
  if (use_axes && !view_off()) walk += Vec2(input().axis("Horizontal"), input().axis("Vertical"));
  const float length = glm::length(walk);
  if (length > 1) walk /= length;
  const Transform& t = transform();
  Vec3 flat_forward = t.forward();
  flat_forward.y = 0;
  Vec3 flat_right = t.right();
  flat_right.y = 0;
  if (glm::length(flat_forward) > 1e-6f) flat_forward = glm::normalize(flat_forward);
  if (glm::length(flat_right) > 1e-6f) flat_right = glm::normalize(flat_right);
  const float speed = running() ? run_speed : walk_speed;
  const Vec3 wanted = (flat_right * walk.x + flat_forward * walk.y) * speed;
  const Vec3 v = b->velocity();
  Vec3 normal;
  float gap = 0;
  const bool grounded = ground_below(normal, gap);
  if (!grounded || normal.y > kLevel) {
    // Walking sets the horizontal velocity; falling keeps the vertical one. On level ground an
    // upward speed left from a climb is cut, so the top of a flight is walked onto, not hopped.
    b->set_velocity({wanted.x, grounded && gap >= 0 ? std::min(v.y, 0.0f) : v.y, wanted.z});
    return;
  }
  // On a slope, along it: the climb or descent the walk asks for, at the walk's speed.
  Vec3 along = wanted;
  along.y = -(normal.x * wanted.x + normal.z * wanted.z) / normal.y;
  if (const float slope_length = glm::length(along); slope_length > 1e-6f) along *= glm::length(wanted) / slope_length;
  // Close a gap beneath the feet in the step rather than leaving the ground.
  const float step = fixed_delta_time();
  if (gap > 0) along.y -= gap / step;
  // Gravity is added in the step; taken off here, the body stands still on a slope.
  if (b->use_gravity) along -= physics_->gravity() * step;
  b->set_velocity(along);
}

bool PlayerRig::ground_below(Vec3& normal, float& gap) const {
  if (!physics_) return false;
  float r = radius;
  if (const auto* capsule = object().get_component<CapsuleCollider>()) r = capsule->radius;
  // From the centre of the capsule's lower end, straight down.
  const Vec3 from = transform().position() + Vec3(0, r, 0);
  RaycastHit hit;
  const float min_up = std::cos(glm::radians(std::clamp(max_slope, 0.0f, 89.0f)));
  const float reach = r / std::max(min_up, 0.05f) + ground_snap;
  if (!physics_->raycast(from, -kUp, hit, reach) || hit.object() == &object()) return false;
  // Loose things underfoot (a fallen frame, a dropped item) are pushed about, not stood on.
  if (const RigidBody* under = hit.rigid_body(); under && !under->is_kinematic) return false;
  if (hit.normal.y < min_up) return false;
  normal = hit.normal;
  // Resting on a slope, the lower end's centre stands radius / cos(slope) above it.
  gap = hit.distance - r / normal.y;
  return gap <= ground_snap;
}

void PlayerRig::on_disable() {
  if (RigidBody* b = body(); b && !b->is_kinematic) {
    const Vec3 v = b->velocity();
    b->set_velocity({0, v.y, 0});
  }
}

void PlayerRig::describe(SchemaBuilder<PlayerRig>& s) {
  s.field("walk_speed", &PlayerRig::walk_speed)
      .field("look_sensitivity", &PlayerRig::look_sensitivity)
      .field("pad_look_speed", &PlayerRig::pad_look_speed)
      .field("run_speed", &PlayerRig::run_speed)
      .field("head_bob", &PlayerRig::head_bob)
      .field("eye_height", &PlayerRig::eye_height)
      .field("radius", &PlayerRig::radius)
      .field("height", &PlayerRig::height)
      .field("max_slope", &PlayerRig::max_slope)
      .field("ground_snap", &PlayerRig::ground_snap)
      .field("min_pitch", &PlayerRig::min_pitch)
      .field("max_pitch", &PlayerRig::max_pitch)
      .field("camera", &PlayerRig::camera)
      .field("joystick", &PlayerRig::joystick)
      .field("look_area", &PlayerRig::look_area)
      .field("use_axes", &PlayerRig::use_axes)
      .field("mouse_look", &PlayerRig::mouse_look)
      .property<Vec2>("move", [](const PlayerRig& r) { return r.move(); }, [](PlayerRig& r, Vec2 m) { r.set_move(m); }, false)
      .property<float>("yaw", [](const PlayerRig& r) { return r.yaw(); }, nullptr, false)
      .property<float>("pitch", [](const PlayerRig& r) { return r.pitch(); }, nullptr, false)
      .property<bool>("running", [](const PlayerRig& r) { return r.running(); }, nullptr, false)
      .method("add_look", &PlayerRig::add_look)
      .method("look_at", &PlayerRig::look_at);
}

}  // namespace engine
