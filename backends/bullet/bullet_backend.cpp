#include "backends/bullet/bullet_backend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "backends/bullet/bullet_convert.h"
#include "backends/bullet/ray_grid.h"
#include "backends/bullet/trigger_overlap.h"
#include "engine/core/system.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

using bullet::to_bt;
using bullet::to_glm;

// Solid colliders touch as soon as their manifold holds a point: Bullet adds one a little
// before the surfaces meet (within the contact threshold), in the step that slows the bodies
// down, so the impact is reported with the velocities it had.
constexpr float kSolidTouch = std::numeric_limits<float>::infinity();
// Shape of a rigid body without colliders: it moves but touches nothing.
constexpr float kPlaceholderRadius = 0.05f;
// Static colliders changed since the ray grid was built, past which it is built again.
constexpr int kMaxLooseStatics = 16;
constexpr int kMaxStaleInGrid = 64;

struct BodyInfo {
  BodyMotion motion = BodyMotion::Static;
  bool trigger = false;
  bool compound = false;  // the colliders are children of a compound shape, by child index
  bool testable = false;  // trigger_overlap.h answers its overlaps
  uint64_t placed_for_step = 0;  // a kinematic body: the step that follows its last placing
  float still_for = 0;           // a dynamic body: seconds it has been truly still while awake
  int layer = 0;
  uint64_t group = 0;
  std::vector<Collider*> colliders;

  Collider* collider(int child) const {
    if (colliders.empty()) return nullptr;
    if (!compound) return colliders.front();
    return child >= 0 && static_cast<size_t>(child) < colliders.size() ? colliders[child] : nullptr;
  }
};

const BodyInfo* info_of(const btCollisionObject* o) {
  return o ? static_cast<const BodyInfo*>(o->getUserPointer()) : nullptr;
}

// The pairing rules of the physics world (see physics_world.h).
bool should_pair(const BodyInfo& a, const BodyInfo& b) {
  if (a.colliders.empty() || b.colliders.empty()) return false;
  if (a.group != 0 && a.group == b.group) return false;
  if (a.motion == BodyMotion::Static && b.motion == BodyMotion::Static) return false;
  if (!a.trigger && !b.trigger) return a.motion == BodyMotion::Dynamic || b.motion == BodyMotion::Dynamic;
  return true;
}

bool on_layer(const BodyInfo& info, uint32_t mask) { return info.layer >= 0 && info.layer < 32 && ((mask >> info.layer) & 1u); }

class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const BodyInfo* a = info_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const BodyInfo* b = info_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && should_pair(*a, *b);
  }
};

// Pairs with a trigger leave Bullet's narrowphase (no manifold is ever made for them): during
// the step's collision detection, on the same candidate pairs and poses Bullet's would see,
// the exact tests of trigger_overlap.h answer "overlapping or not". Pairs with a shape those
// tests do not know (meshes) go through Bullet as any other.
class TriggerDispatcher final : public btCollisionDispatcher {
 public:
  explicit TriggerDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&near_callback);
  }

  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info, btDispatcher* dispatcher) override {
    overlaps_.clear();
    btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
  }

  /// The trigger pairs overlapping at the last collision detection.
  const std::vector<TouchingPair>& overlaps() const { return overlaps_; }

  /// Drops the pairs of a body that leaves the world.
  void forget(const BodyInfo& info) {
    std::erase_if(overlaps_, [&](const TouchingPair& p) {
      return std::find(info.colliders.begin(), info.colliders.end(), p.a) != info.colliders.end() ||
             std::find(info.colliders.begin(), info.colliders.end(), p.b) != info.colliders.end();
    });
  }

 private:
  static void near_callback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const BodyInfo* a = info_of(o0);
    const BodyInfo* b = info_of(o1);
    if (a && b && (a->trigger || b->trigger) && a->testable && b->testable) {
      static_cast<TriggerDispatcher&>(dispatcher).test(*o0, *a, *o1, *b);
      return;
    }
    defaultNearCallback(pair, dispatcher, info);
  }

  void test(const btCollisionObject& o0, const BodyInfo& a, const btCollisionObject& o1, const BodyInfo& b) {
    const btTransform& pose0 = o0.getWorldTransform();
    const btTransform& pose1 = o1.getWorldTransform();
    bullet::overlapping_children(*o0.getCollisionShape(), pose0, *o1.getCollisionShape(), pose1, [&](int child0, int child1) {
      Collider* ca = a.collider(child0);
      Collider* cb = b.collider(child1);
      if (!ca || !cb) return;
      // Triggers report no contact; the point and normal are only there to be well defined.
      const btVector3 between = pose0.getOrigin() - pose1.getOrigin();
      const btScalar length = between.length();
      const Vec3 normal = length > btScalar(1e-6) ? to_glm(between / length) : Vec3(0, 1, 0);
      overlaps_.push_back({ca, cb, to_glm((pose0.getOrigin() + pose1.getOrigin()) * btScalar(0.5)), normal, 0.0f});
    });
  }

  std::vector<TouchingPair> overlaps_;
};

// Bullet's world with two of a step's loops over every collision object cut down to the bodies
// they concern, as a house holds hundreds of static colliders that no step moves. Both give
// Bullet's results exactly, order included: the order bounds are updated in is the order new
// pairs are found in, and with it the solver's.
class HouseWorld final : public btDiscreteDynamicsWorld {
 public:
  HouseWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
             btCollisionConfiguration* config, std::vector<btCollisionObject*>& woken_statics)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), woken_(woken_statics) {}

  /// Steps begun so far.
  uint64_t steps() const { return steps_; }
  /// A kinematic or dynamic body joins the world (Bullet's own list of such bodies leaves out
  /// kinematic ones: they have no mass).
  void add_moving(btRigidBody* body) {
    addRigidBody(body);
    movers_.push_back(body);
    order_stale_ = true;
  }
  void remove_moving(btRigidBody* body) {
    removeRigidBody(body);
    std::erase(movers_, body);
    order_stale_ = true;
  }
  /// A static collider leaves: the world's order of the others may change.
  void remove_static(btCollisionObject* object) {
    removeCollisionObject(object);
    order_stale_ = true;
  }

  // Awake objects get new bounds: every moving body, and the static colliders made or placed
  // since the last step (the others sleep), in the world's order.
  void updateAabbs() override {
    if (order_stale_) {
      std::sort(movers_.begin(), movers_.end(), by_place);
      order_stale_ = false;
    }
    std::sort(woken_.begin(), woken_.end(), by_place);
    size_t i = 0, j = 0;
    while (i < movers_.size() || j < woken_.size()) {
      btCollisionObject* o = j == woken_.size() || (i < movers_.size() && by_place(movers_[i], woken_[j])) ? movers_[i++] : woken_[j++];
      if (o->isActive()) updateSingleAabb(o);
    }
  }

  // Bullet sleeps a body that has stayed under 0.8 m/s for two seconds: a loose rule, so every
  // body set down at the start of a level sits awake for those two seconds, and each awake
  // body in contact costs the solver and box-box contacts several times what the rest of the
  // step does. A body truly still (under a centimetre a second, two degrees a second) for half
  // a second is put to sleep as well; anything that moves it, or touches it moving, wakes it.
  void updateActivationState(btScalar step) override {
    btDiscreteDynamicsWorld::updateActivationState(step);
    constexpr btScalar kStillSpeed = 0.01f;  // m/s
    constexpr btScalar kStillTurn = 0.035f;  // rad/s
    constexpr btScalar kTimeToRest = 0.5f;   // s
    for (btCollisionObject* o : movers_) {
      auto* info = static_cast<BodyInfo*>(o->getUserPointer());
      if (!info || info->motion != BodyMotion::Dynamic) continue;
      if (o->getActivationState() != ACTIVE_TAG) {
        info->still_for = 0;
        continue;
      }
      const btRigidBody* body = btRigidBody::upcast(o);
      const bool still = body->getLinearVelocity().length2() < kStillSpeed * kStillSpeed &&
                         body->getAngularVelocity().length2() < kStillTurn * kStillTurn;
      info->still_for = still ? info->still_for + step : 0;
      if (info->still_for >= kTimeToRest) {
        // Bullet's own sign of a body ready to sleep: its island sleeps at the next step when
        // every body in it is ready.
        o->setDeactivationTime(gDeactivationTime + step);
        o->setActivationState(WANTS_DEACTIVATION);
      }
    }
  }

  // A kinematic body's velocity comes from its last pose and this one. A body left alone since
  // the step after its last placing would only work out again the very numbers it holds.
  void saveKinematicState(btScalar step) override {
    ++steps_;
    const bool same_step = step == last_step_;
    last_step_ = step;
    for (btCollisionObject* o : movers_) {
      btRigidBody* body = btRigidBody::upcast(o);
      if (!body->isKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
      const BodyInfo* info = info_of(body);
      if (same_step && info && info->placed_for_step + 1 < steps_) continue;
      body->saveKinematicState(step);
    }
  }

 private:
  static bool by_place(const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
  }

  std::vector<btCollisionObject*>& woken_;
  std::vector<btCollisionObject*> movers_;  // kinematic and dynamic bodies, in the world's order once sorted
  bool order_stale_ = true;
  uint64_t steps_ = 0;
  btScalar last_step_ = -1;
};

class DrawAdapter final : public btIDebugDraw {
 public:
  explicit DrawAdapter(std::vector<DebugLine>& out) : out_(out) {}
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    out_.push_back({to_glm(from), to_glm(to), Color{color.x(), color.y(), color.z(), 1}});
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  std::vector<DebugLine>& out_;
  int mode_ = DBG_DrawWireframe;
};

struct MeshData {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct Slot {
  uint32_t generation = 1;
  bool used = false;
  BodyInfo info;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody unless static
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::vector<std::unique_ptr<MeshData>> meshes;
  // Ray casts: in the grid of resting colliders, or on the list tested one by one.
  bool in_grid = false;
  bool loose = false;
};

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class BulletBackend final : public PhysicsBackend {
 public:
  BulletBackend() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<TriggerDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<HouseWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get(), woken_);
    world_->getPairCache()->setOverlapFilterCallback(&filter_);
    // Resting static colliders keep their bounds; moved ones are updated one by one.
    world_->setForceUpdateAllAabbs(false);
    slots_.push_back(std::make_unique<Slot>());  // index 0 is the null handle
  }

  ~BulletBackend() override {
    for (auto& s : slots_)
      if (s->used) remove_from_world(*s);
    world_->getPairCache()->setOverlapFilterCallback(nullptr);
  }

  PhysicsStatus create_body(const BodyDef& def, BodyHandle& out) override {
    out = {};
    if (def.shapes.empty() && (def.motion == BodyMotion::Static || def.trigger)) return PhysicsStatus::InvalidShape;
    if (!finite(def.position)) return PhysicsStatus::InvalidShape;
    const uint32_t index = acquire();
    Slot& s = *slots_[index];
    s.info.motion = def.motion;
    s.info.trigger = def.trigger;
    s.info.layer = def.layer;
    s.info.group = def.group;
    s.info.colliders.clear();
    const bool compound = def.shapes.size() > 1 || (def.shapes.size() == 1 && def.shapes[0].shape.center != Vec3(0));
    s.info.compound = compound;

    PhysicsStatus status = PhysicsStatus::Ok;
    if (def.shapes.empty()) {
      s.shape = std::make_unique<btSphereShape>(kPlaceholderRadius);
    } else if (!compound) {
      status = make_shape(def.shapes[0].shape, s, s.shape);
      s.info.colliders.push_back(def.shapes[0].collider);
    } else {
      auto parent = std::make_unique<btCompoundShape>(false, static_cast<int>(def.shapes.size()));
      for (const BodyShape& bs : def.shapes) {
        std::unique_ptr<btCollisionShape> child;
        status = make_shape(bs.shape, s, child);
        if (status != PhysicsStatus::Ok) break;
        btTransform local;
        local.setIdentity();
        local.setOrigin(to_bt(bs.shape.center));
        parent->addChildShape(local, child.get());
        s.children.push_back(std::move(child));
        s.info.colliders.push_back(bs.collider);
      }
      s.shape = std::move(parent);
    }
    if (status != PhysicsStatus::Ok) {
      release(index);
      return status;
    }
    s.info.testable = bullet::overlap_testable(*s.shape);

    const btTransform pose = to_bt(def.position, glm::normalize(def.rotation));
    const float friction = def.shapes.empty() ? 0.5f : def.shapes[0].shape.friction;
    const float bounciness = def.shapes.empty() ? 0.0f : def.shapes[0].shape.bounciness;
    if (def.motion == BodyMotion::Static) {
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(s.shape.get());
      object->setWorldTransform(pose);
      object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                (def.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
      object->setFriction(friction);
      object->setRestitution(bounciness);
      object->setUserPointer(&s.info);
      world_->addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
      s.object = std::move(object);
      wake_static(*s.object);
    } else {
      const bool dynamic = def.motion == BodyMotion::Dynamic;
      const float mass = dynamic ? std::max(def.dynamics.mass, 1e-4f) : 0.0f;
      btVector3 inertia(0, 0, 0);
      if (dynamic) s.shape->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, s.shape.get(), inertia);
      ci.m_startWorldTransform = pose;
      ci.m_friction = friction;
      ci.m_restitution = bounciness;
      auto body = std::make_unique<btRigidBody>(ci);
      body->setUserPointer(&s.info);
      // Gyroscopic effects cost a step's time and show in nothing a house holds.
      body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
      if (def.trigger) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      if (dynamic) {
        apply_dynamics(*body, def.dynamics);
        world_->add_moving(body.get());
        body->setLinearVelocity(to_bt(def.velocity) * body->getLinearFactor());
        body->setAngularVelocity(to_bt(def.angular_velocity) * body->getAngularFactor());
      } else {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        world_->add_moving(body.get());
        s.info.placed_for_step = world_->steps() + 1;
      }
      s.object = std::move(body);
    }
    if (!s.info.trigger && !s.info.colliders.empty()) make_loose(index);
    list_on_layer(index);
    out = {index, s.generation};
    return PhysicsStatus::Ok;
  }

  PhysicsStatus destroy_body(BodyHandle h) override {
    Slot* s = slot(h);
    if (!s) return PhysicsStatus::InvalidHandle;
    leave_rays(h.index);
    unlist_from_layer(h.index);
    dispatcher_->forget(s->info);
    remove_from_world(*s);
    release(h.index);
    return PhysicsStatus::Ok;
  }

  PhysicsStatus set_pose(BodyHandle h, Vec3 position, Quat rotation) override {
    Slot* s = slot(h);
    if (!s) return PhysicsStatus::InvalidHandle;
    if (!finite(position)) return PhysicsStatus::InvalidShape;
    const btTransform pose = to_bt(position, glm::normalize(rotation));
    btCollisionObject& o = *s->object;
    switch (s->info.motion) {
      case BodyMotion::Static:
        o.setWorldTransform(pose);
        o.setInterpolationWorldTransform(pose);
        wake_static(o);
        if (s->in_grid) {
          leave_rays(h.index);
          make_loose(h.index);
        }
        break;
      case BodyMotion::Kinematic:
        // The step derives the body's velocity from the last pose to this one.
        o.setWorldTransform(pose);
        s->info.placed_for_step = world_->steps() + 1;
        break;
      case BodyMotion::Dynamic:
        btRigidBody::upcast(&o)->setCenterOfMassTransform(pose);
        o.activate(true);
        break;
    }
    world_->updateSingleAabb(&o);
    return PhysicsStatus::Ok;
  }

  PhysicsStatus pose(BodyHandle h, Vec3& position, Quat& rotation) const override {
    const Slot* s = slot(h);
    if (!s) return PhysicsStatus::InvalidHandle;
    const btTransform& t = s->object->getWorldTransform();
    position = to_glm(t.getOrigin());
    rotation = to_glm(t.getRotation());
    return PhysicsStatus::Ok;
  }

  PhysicsStatus set_layer(BodyHandle h, int layer) override {
    Slot* s = slot(h);
    if (!s) return PhysicsStatus::InvalidHandle;
    unlist_from_layer(h.index);
    s->info.layer = layer;
    list_on_layer(h.index);
    return PhysicsStatus::Ok;
  }

  PhysicsStatus set_dynamics(BodyHandle h, const BodyDynamics& d) override {
    btRigidBody* body = dynamic_body(h);
    if (!body) return PhysicsStatus::InvalidHandle;
    apply_dynamics(*body, d);
    body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
    body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
    body->activate(true);
    return PhysicsStatus::Ok;
  }

  PhysicsStatus velocity(BodyHandle h, Vec3& linear, Vec3& angular) const override {
    const Slot* s = slot(h);
    if (!s) return PhysicsStatus::InvalidHandle;
    const btRigidBody* body = btRigidBody::upcast(s->object.get());
    linear = body ? to_glm(body->getLinearVelocity()) : Vec3(0);
    angular = body ? to_glm(body->getAngularVelocity()) : Vec3(0);
    return PhysicsStatus::Ok;
  }

  PhysicsStatus set_velocity(BodyHandle h, Vec3 linear, Vec3 angular) override {
    btRigidBody* body = dynamic_body(h);
    if (!body) return PhysicsStatus::InvalidHandle;
    const btVector3 l = to_bt(linear) * body->getLinearFactor();
    const btVector3 a = to_bt(angular) * body->getAngularFactor();
    // Holding a body still, as a walk that has stopped does every step, lets it fall asleep and
    // leave the collision work; any real change of velocity wakes it.
    constexpr btScalar kChange = 1e-3f;
    const bool changed = (l - body->getLinearVelocity()).length2() > kChange * kChange ||
                         (a - body->getAngularVelocity()).length2() > kChange * kChange;
    body->setLinearVelocity(l);
    body->setAngularVelocity(a);
    if (changed) body->activate(true);
    return PhysicsStatus::Ok;
  }

  PhysicsStatus add_force(BodyHandle h, Vec3 force, ForceMode mode) override {
    btRigidBody* body = dynamic_body(h);
    if (!body) return PhysicsStatus::InvalidHandle;
    const btVector3 f = to_bt(force);
    const btScalar mass = body->getInvMass() > 0 ? btScalar(1) / body->getInvMass() : btScalar(0);
    switch (mode) {
      case ForceMode::Force: body->applyCentralForce(f); break;
      case ForceMode::Acceleration: body->applyCentralForce(f * mass); break;
      case ForceMode::Impulse: body->applyCentralImpulse(f); break;
      case ForceMode::VelocityChange: body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor()); break;
    }
    body->activate(true);
    return PhysicsStatus::Ok;
  }

  PhysicsStatus add_torque(BodyHandle h, Vec3 torque, ForceMode mode) override {
    btRigidBody* body = dynamic_body(h);
    if (!body) return PhysicsStatus::InvalidHandle;
    const btVector3 t = to_bt(torque);
    switch (mode) {
      case ForceMode::Force: body->applyTorque(t); break;
      case ForceMode::Acceleration: {
        // Torque that gives this angular acceleration: the world inertia tensor times it.
        const btVector3 inv = body->getInvInertiaDiagLocal();
        const Vec3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
        const btMatrix3x3& r = body->getWorldTransform().getBasis();
        body->applyTorque(r * bullet::diagonal(diag) * r.transpose() * t);
        break;
      }
      case ForceMode::Impulse: body->applyTorqueImpulse(t); break;
      case ForceMode::VelocityChange: body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor()); break;
    }
    body->activate(true);
    return PhysicsStatus::Ok;
  }

  bool sleeping(BodyHandle h) const override {
    const Slot* s = slot(h);
    return s && s->info.motion == BodyMotion::Dynamic && !s->object->isActive();
  }

  void wake(BodyHandle h) override {
    Slot* s = slot(h);
    if (!s) return;
    if (s->info.motion == BodyMotion::Static) {
      wake_static(*s->object);
    } else {
      s->object->activate(true);
    }
  }

  void set_gravity(Vec3 gravity) override { world_->setGravity(to_bt(gravity)); }

  void step(float seconds) override {
    world_->stepSimulation(seconds, 0);
    for (btCollisionObject* o : woken_) o->setActivationState(ISLAND_SLEEPING);
    woken_.clear();
  }

  void touching_pairs(std::vector<TouchingPair>& out) override {
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
      const BodyInfo* a = info_of(m->getBody0());
      const BodyInfo* b = info_of(m->getBody1());
      if (!a || !b) continue;
      const float limit = a->trigger || b->trigger ? 0.0f : kSolidTouch;
      // The deepest point of each pair of colliders in this manifold.
      struct Best {
        int child_a, child_b;
        const btManifoldPoint* point;
      };
      Best best[4];
      int count = 0;
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        if (p.getDistance() > limit) continue;
        const int ca = a->compound ? p.m_index0 : 0;
        const int cb = b->compound ? p.m_index1 : 0;
        int j = 0;
        while (j < count && (best[j].child_a != ca || best[j].child_b != cb)) ++j;
        if (j == count) {
          if (count == 4) continue;
          best[count++] = {ca, cb, &p};
        } else if (p.getDistance() < best[j].point->getDistance()) {
          best[j].point = &p;
        }
      }
      for (int j = 0; j < count; ++j) {
        Collider* ca = a->collider(best[j].child_a);
        Collider* cb = b->collider(best[j].child_b);
        if (!ca || !cb) continue;
        const btManifoldPoint& p = *best[j].point;
        out.push_back({ca, cb, to_glm(p.getPositionWorldOnB()), to_glm(p.m_normalWorldOnB), p.getDistance()});
      }
    }
    const std::vector<TouchingPair>& overlaps = dispatcher_->overlaps();
    out.insert(out.end(), overlaps.begin(), overlaps.end());
  }

  bool raycast(Vec3 from, Vec3 to, uint32_t mask, RayResult& out) const override {
    if (loose_statics_ > kMaxLooseStatics || stale_ > kMaxStaleInGrid) rebuild_grid();
    RayQuery q(to_bt(from), to_bt(to), mask);
    // Moving bodies and recently changed colliders first: their hits shorten the grid walk.
    const Vec3 inverse = bullet::inverse_direction(to - from);
    for (uint32_t i : loose_) {
      const btCollisionObject& o = *slots_[i]->object;
      const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
      if (proxy && bullet::segment_enters_box(from, inverse, to_glm(proxy->m_aabbMin), to_glm(proxy->m_aabbMax), q.fraction))
        q.consider(&o);
    }
    float best = q.fraction;
    grid_.query(from, to, best, [&](uint32_t i) {
      const Slot& s = *slots_[i];
      if (!s.in_grid) return;
      q.consider(s.object.get());
      best = q.fraction;
    });
    if (!q.best) return false;
    out.collider = q.best;
    out.fraction = q.fraction;
    out.point = to_glm(q.from + (q.to - q.from) * q.fraction);
    out.normal = glm::normalize(to_glm(q.normal));
    return true;
  }

  void overlap_sphere(Vec3 center, float radius, uint32_t mask, bool include_triggers,
                      std::vector<Collider*>& out) const override {
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(to_bt(center));
    probe.setWorldTransform(pose);
    OverlapCallback cb(&probe, mask, include_triggers, out);
    // A mask of few colliders (Morwick looking for the player, every frame) is tested pair by
    // pair; a crowd goes through Bullet's broadphase.
    constexpr size_t kPairByPair = 32;
    size_t candidates = 0;
    for (int layer = 0; layer < kLayers; ++layer)
      if ((mask >> layer) & 1u) candidates += on_layer_[static_cast<size_t>(layer)].size();
    if (candidates > kPairByPair) {
      world_->contactTest(&probe, cb);
      return;
    }
    const Vec3 reach(radius + 0.05f);  // beyond Bullet's margins
    const Vec3 lo = center - reach, hi = center + reach;
    for (int layer = 0; layer < kLayers; ++layer) {
      if (!((mask >> layer) & 1u)) continue;
      for (uint32_t i : on_layer_[static_cast<size_t>(layer)]) {
        const Slot& s = *slots_[i];
        const btBroadphaseProxy* proxy = s.object->getBroadphaseHandle();
        if (!proxy || s.info.colliders.empty() || (!include_triggers && s.info.trigger)) continue;
        const Vec3 box_lo = to_glm(proxy->m_aabbMin), box_hi = to_glm(proxy->m_aabbMax);
        if (glm::any(glm::lessThan(box_hi, lo)) || glm::any(glm::greaterThan(box_lo, hi))) continue;
        world_->contactPairTest(&probe, s.object.get(), cb);
      }
    }
  }

  void draw(std::vector<DebugLine>& out) const override {
    DrawAdapter adapter(out);
    world_->setDebugDrawer(&adapter);
    world_->debugDrawWorld();
    world_->setDebugDrawer(nullptr);
  }

  size_t body_count() const override { return static_cast<size_t>(world_->getNumCollisionObjects()); }

 private:
  // The closest hit along a segment. Boxes, spheres and capsules are solved exactly here (the
  // common case, many times faster than Bullet's general convex cast); other shapes go to Bullet.
  // A ray that starts inside a shape does not hit it.
  struct RayQuery {
    RayQuery(const btVector3& ray_from, const btVector3& ray_to, uint32_t layer_mask)
        : from(ray_from), to(ray_to), mask(layer_mask) {}

    void consider(const btCollisionObject* object) {
      const BodyInfo* info = info_of(object);
      if (!info || info->trigger || info->colliders.empty() || !on_layer(*info, mask)) return;
      const btCollisionShape* shape = object->getCollisionShape();
      const btTransform& pose = object->getWorldTransform();
      if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
          test(object, compound->getChildShape(i), pose * compound->getChildTransform(i), info->collider(i));
      } else {
        test(object, shape, pose, info->collider(0));
      }
    }

    void test(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& pose, Collider* collider) {
      if (!collider) return;
      btScalar t = 0;
      btVector3 n;
      bool hit = false;
      switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
          hit = ray_box(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), pose, t, n);
          break;
        case SPHERE_SHAPE_PROXYTYPE:
          hit = ray_sphere(static_cast<const btSphereShape*>(shape)->getRadius(), pose.getOrigin(), t, n);
          break;
        case CAPSULE_SHAPE_PROXYTYPE:
          hit = ray_capsule(*static_cast<const btCapsuleShape*>(shape), pose, t, n);
          break;
        default: {
          btTransform a, b;
          a.setIdentity();
          a.setOrigin(from);
          b.setIdentity();
          b.setOrigin(to);
          btCollisionWorld::ClosestRayResultCallback cb(from, to);
          cb.m_closestHitFraction = fraction;
          btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(object), shape, pose, cb);
          hit = cb.hasHit() && cb.m_closestHitFraction < fraction;
          t = cb.m_closestHitFraction;
          n = cb.m_hitNormalWorld;
          break;
        }
      }
      if (hit && t < fraction) {
        fraction = t;
        normal = n;
        best = collider;
      }
    }

    // Slabs in the box's frame.
    bool ray_box(const btVector3& half, const btTransform& pose, btScalar& t, btVector3& n) const {
      const btMatrix3x3& r = pose.getBasis();
      const btVector3 o = (from - pose.getOrigin()) * r;  // r^T v
      const btVector3 d = (to - from) * r;
      btScalar near = 0, far = 1;
      int axis = -1;
      btScalar side = 0;
      for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) < btScalar(1e-12)) {
          if (o[i] < -half[i] || o[i] > half[i]) return false;
          continue;
        }
        const btScalar inv = btScalar(1) / d[i];
        btScalar t1 = (-half[i] - o[i]) * inv, t2 = (half[i] - o[i]) * inv;
        btScalar s = -1;
        if (t1 > t2) {
          std::swap(t1, t2);
          s = 1;
        }
        if (t1 > near) {
          near = t1;
          axis = i;
          side = s;
        }
        far = std::min(far, t2);
        if (near > far) return false;
      }
      if (axis < 0) return false;  // starts inside
      btVector3 local(0, 0, 0);
      local[axis] = side;
      n = r * local;
      t = near;
      return true;
    }

    bool ray_sphere(btScalar radius, const btVector3& center, btScalar& t, btVector3& n) const {
      const btVector3 d = to - from;
      const btVector3 m = from - center;
      const btScalar c = m.dot(m) - radius * radius;
      if (c <= 0) return false;  // starts inside
      const btScalar a = d.dot(d), b = m.dot(d);
      if (b > 0) return false;   // heading away
      const btScalar disc = b * b - a * c;
      if (disc < 0) return false;
      t = (-b - btSqrt(disc)) / a;
      if (t > 1) return false;
      n = (m + d * t) / radius;
      return true;
    }

    // A capsule is a cylinder and the spheres at its ends: the ray, starting outside all of
    // them, enters the capsule where it first enters one.
    bool ray_capsule(const btCapsuleShape& capsule, const btTransform& pose, btScalar& t, btVector3& n) const {
      const btScalar radius = capsule.getRadius();
      const btScalar length = 2 * capsule.getHalfHeight();
      const btVector3 axis = pose.getBasis().getColumn(capsule.getUpAxis());
      const btVector3 bottom = pose.getOrigin() - axis * capsule.getHalfHeight();
      const btVector3 m = from - bottom, d = to - from;
      const btScalar m_along = m.dot(axis), d_along = d.dot(axis);
      const btVector3 m_across = m - axis * m_along;
      if ((m - axis * std::clamp(m_along, btScalar(0), length)).length2() <= radius * radius) return false;  // starts inside
      bool hit = false;
      const btVector3 d_across = d - axis * d_along;
      const btScalar a = d_across.dot(d_across), b = m_across.dot(d_across), c = m_across.dot(m_across) - radius * radius;
      if (a > btScalar(1e-12) && c > 0 && b < 0 && b * b - a * c >= 0) {
        const btScalar side = (-b - btSqrt(b * b - a * c)) / a;
        const btScalar along = m_along + d_along * side;
        if (side <= 1 && along >= 0 && along <= length) {
          t = side;
          n = (m_across + d_across * side) / radius;
          hit = true;
        }
      }
      for (const btVector3& end : {bottom, bottom + axis * length}) {
        btScalar te;
        btVector3 ne;
        if (ray_sphere(radius, end, te, ne) && (!hit || te < t)) {
          t = te;
          n = ne;
          hit = true;
        }
      }
      return hit;
    }

    btVector3 from, to;
    uint32_t mask;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
    Collider* best = nullptr;
  };

  struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* probe_object, uint32_t layer_mask, bool triggers, std::vector<Collider*>& found)
        : probe(probe_object), mask(layer_mask), include_triggers(triggers), out(found) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const BodyInfo* info = info_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return info && !info->colliders.empty() && on_layer(*info, mask) && (include_triggers || !info->trigger);
    }
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      const bool probe_first = w0->getCollisionObject() == probe;
      const BodyInfo* info = info_of(probe_first ? w1->getCollisionObject() : w0->getCollisionObject());
      if (!info || p.getDistance() > 0) return 0;
      const int index = probe_first ? index1 : index0;
      if (Collider* c = info->collider(info->compound ? index : 0)) out.push_back(c);
      return 0;
    }
    const btCollisionObject* probe;
    uint32_t mask;
    bool include_triggers;
    std::vector<Collider*>& out;
  };

  void make_loose(uint32_t index) const {
    Slot& s = *slots_[index];
    s.loose = true;
    loose_.push_back(index);
    if (s.info.motion == BodyMotion::Static) ++loose_statics_;
  }

  void leave_rays(uint32_t index) const {
    Slot& s = *slots_[index];
    if (s.in_grid) {
      s.in_grid = false;
      ++stale_;
    }
    if (s.loose) {
      s.loose = false;
      std::erase(loose_, index);
      if (s.info.motion == BodyMotion::Static) --loose_statics_;
    }
  }

  // Resting static colliders go into the grid; bodies that move stay on the loose list.
  void rebuild_grid() const {
    std::vector<bullet::RayGrid::Item> items;
    loose_.clear();
    for (uint32_t i = 1; i < slots_.size(); ++i) {
      Slot& s = *slots_[i];
      s.in_grid = s.loose = false;
      if (!s.used || !s.object || s.info.trigger || s.info.colliders.empty()) continue;
      const btBroadphaseProxy* proxy = s.object->getBroadphaseHandle();
      if (s.info.motion != BodyMotion::Static || !proxy) {
        s.loose = true;
        loose_.push_back(i);
        continue;
      }
      s.in_grid = true;
      items.push_back({i, to_glm(proxy->m_aabbMin), to_glm(proxy->m_aabbMax)});
    }
    grid_.build(items);
    loose_statics_ = 0;
    stale_ = 0;
  }

  uint32_t acquire() {
    if (!free_.empty()) {
      const uint32_t i = free_.back();
      free_.pop_back();
      slots_[i]->used = true;
      return i;
    }
    slots_.push_back(std::make_unique<Slot>());
    slots_.back()->used = true;
    return static_cast<uint32_t>(slots_.size() - 1);
  }

  // Bodies by layer, for queries that look at a few layers only.
  void list_on_layer(uint32_t index) {
    const int layer = slots_[index]->info.layer;
    if (layer >= 0 && layer < kLayers) on_layer_[static_cast<size_t>(layer)].push_back(index);
  }
  void unlist_from_layer(uint32_t index) {
    const int layer = slots_[index]->info.layer;
    if (layer >= 0 && layer < kLayers) std::erase(on_layer_[static_cast<size_t>(layer)], index);
  }

  void release(uint32_t index) {
    Slot& s = *slots_[index];
    s.object.reset();
    s.shape.reset();
    s.children.clear();
    s.meshes.clear();
    s.info.colliders.clear();
    s.used = false;
    ++s.generation;
    free_.push_back(index);
  }

  void remove_from_world(Slot& s) {
    if (!s.object) return;
    std::erase(woken_, s.object.get());
    if (btRigidBody* body = btRigidBody::upcast(s.object.get())) {
      world_->remove_moving(body);
    } else {
      world_->remove_static(s.object.get());
    }
  }

  Slot* slot(BodyHandle h) {
    if (h.index == 0 || h.index >= slots_.size()) return nullptr;
    Slot& s = *slots_[h.index];
    return s.used && s.generation == h.generation && s.object ? &s : nullptr;
  }
  const Slot* slot(BodyHandle h) const { return const_cast<BulletBackend*>(this)->slot(h); }

  btRigidBody* dynamic_body(BodyHandle h) {
    Slot* s = slot(h);
    return s && s->info.motion == BodyMotion::Dynamic ? btRigidBody::upcast(s->object.get()) : nullptr;
  }

  // A static collider that appeared or moved takes part in the next step's collision
  // detection even against sleeping bodies, then rests again.
  void wake_static(btCollisionObject& o) {
    if (o.getActivationState() != ACTIVE_TAG) {
      o.setActivationState(ACTIVE_TAG);
      woken_.push_back(&o);
    } else if (std::find(woken_.begin(), woken_.end(), &o) == woken_.end()) {
      woken_.push_back(&o);
    }
  }

  void apply_dynamics(btRigidBody& body, const BodyDynamics& d) {
    const float mass = std::max(d.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    body.setLinearFactor(to_bt(d.linear_factor));
    body.setAngularFactor(to_bt(d.angular_factor));
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.setDamping(std::clamp(d.linear_damping, 0.0f, 1.0f), std::clamp(d.angular_damping, 0.0f, 1.0f));
    if (d.gravity) {
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(world_->getGravity());
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
  }

  PhysicsStatus make_shape(const ColliderShape& c, Slot& s, std::unique_ptr<btCollisionShape>& out) {
    switch (c.kind) {
      case ShapeKind::Box: {
        if (!finite(c.half_extents)) return PhysicsStatus::InvalidShape;
        auto box = std::make_unique<btBoxShape>(to_bt(c.half_extents));
        // The margin lies inside the box; thin boxes need a thin one.
        const float smallest = std::min({c.half_extents.x, c.half_extents.y, c.half_extents.z});
        box->setMargin(std::clamp(smallest * 0.5f, 0.001f, 0.04f));
        out = std::move(box);
        return PhysicsStatus::Ok;
      }
      case ShapeKind::Sphere:
        if (!std::isfinite(c.radius)) return PhysicsStatus::InvalidShape;
        out = std::make_unique<btSphereShape>(c.radius);
        return PhysicsStatus::Ok;
      case ShapeKind::Capsule: {
        if (!std::isfinite(c.radius) || !std::isfinite(c.height)) return PhysicsStatus::InvalidShape;
        const float middle = std::max(0.0f, c.height - 2 * c.radius);
        switch (c.axis) {
          case Axis::X: out = std::make_unique<btCapsuleShapeX>(c.radius, middle); break;
          case Axis::Y: out = std::make_unique<btCapsuleShape>(c.radius, middle); break;
          case Axis::Z: out = std::make_unique<btCapsuleShapeZ>(c.radius, middle); break;
        }
        return PhysicsStatus::Ok;
      }
      case ShapeKind::Mesh: {
        if (!c.vertices || !c.triangles || c.triangles->empty() || c.triangles->size() % 3 != 0)
          return PhysicsStatus::InvalidMesh;
        const int count = static_cast<int>(c.vertices->size());
        for (int i : *c.triangles)
          if (i < 0 || i >= count) return PhysicsStatus::InvalidMesh;
        auto mesh = std::make_unique<MeshData>();
        mesh->vertices.reserve(c.vertices->size() * 3);
        for (Vec3 v : *c.vertices) {
          v *= c.mesh_scale;
          if (!finite(v)) return PhysicsStatus::InvalidShape;
          mesh->vertices.insert(mesh->vertices.end(), {v.x, v.y, v.z});
        }
        mesh->indices = *c.triangles;
        mesh->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), static_cast<int>(3 * sizeof(int)), count,
            mesh->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        out = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
        s.meshes.push_back(std::move(mesh));
        return PhysicsStatus::Ok;
      }
    }
    return PhysicsStatus::InvalidShape;
  }

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<TriggerDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<HouseWorld> world_;
  PairFilter filter_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<uint32_t> free_;
  std::vector<btCollisionObject*> woken_;
  static constexpr int kLayers = 32;
  std::array<std::vector<uint32_t>, kLayers> on_layer_;
  // Ray casts (a cache, rebuilt from within the const query).
  mutable bullet::RayGrid grid_;
  mutable std::vector<uint32_t> loose_;
  mutable int loose_statics_ = 0;
  mutable int stale_ = 0;
};

}  // namespace

std::unique_ptr<PhysicsBackend> make_bullet_backend() { return std::make_unique<BulletBackend>(); }

PhysicsWorld& install_bullet_physics(World& world) {
  if (auto* existing = world.find_system<PhysicsWorld>()) return *existing;
  auto system = std::make_unique<PhysicsWorld>(world, make_bullet_backend());
  PhysicsWorld& physics = *system;
  world.add_system(std::move(system), system_order::kPhysics);
  return physics;
}

}  // namespace engine
