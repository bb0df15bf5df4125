#pragma once
// A world with real Bullet physics, helpers that build colliders in code, and a component that
// writes every contact callback it receives into a shared journal.

#include <functional>
#include <string>
#include <vector>

#include "backends/bullet/bullet_backend.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/test_world.h"

namespace testing_support {

/// Records "receiver<enter|exit|hit>other" lines; `on_enter` runs inside the trigger callback.
class ContactLog : public engine::Component {
 public:
  std::vector<std::string>* journal = nullptr;
  std::function<void(engine::Collider&)> on_enter;
  std::vector<engine::Collision> collisions;

  void on_trigger_enter(engine::Collider& other) override {
    note("enter", other);
    if (on_enter) on_enter(other);
  }
  void on_trigger_exit(engine::Collider& other) override { note("exit", other); }
  void on_collision_enter(engine::Collision& c) override {
    note("hit", *c.collider);
    collisions.push_back(c);
  }

 private:
  void note(const char* what, engine::Collider& other) {
    if (journal) journal->push_back(object().name() + " " + what + " " + other.object().name());
  }
};

class PhysicsFixture {
 public:
  PhysicsFixture() : physics(engine::install_bullet_physics(t.world())) {}

  engine::World& world() { return t.world(); }
  /// Runs `n` frames of exactly one physics step each.
  void steps(int n) { t.frames(n, 0.02f); }

  engine::Object& box(const std::string& name, engine::Vec3 position, engine::Vec3 size, bool trigger = false) {
    engine::Object& o = world().create_object(name);
    o.transform().set_position(position);
    auto& c = o.add_component<engine::BoxCollider>();
    c.size = size;
    c.is_trigger = trigger;
    return o;
  }
  engine::Object& ball(const std::string& name, engine::Vec3 position, float radius = 0.5f) {
    engine::Object& o = world().create_object(name);
    o.transform().set_position(position);
    o.add_component<engine::SphereCollider>().radius = radius;
    return o;
  }
  engine::RigidBody& body(engine::Object& o, bool kinematic = false) {
    auto& b = o.add_component<engine::RigidBody>();
    b.is_kinematic = kinematic;
    return b;
  }
  ContactLog& log_on(engine::Object& o) {
    auto& l = o.add_component<ContactLog>();
    l.journal = &journal;
    return l;
  }
  int layer(const char* name) { return t.world().build().layer_index(name); }

  TestWorld t;  // first: the physics world lives in it
  engine::PhysicsWorld& physics;
  std::vector<std::string> journal;
};

}  // namespace testing_support
