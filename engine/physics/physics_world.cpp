/*
 * Keeps one entry per object that has colliders or a rigid body and mirrors it as bodies in the
 * backend. Registering a component only marks its entry dirty; `flush` builds the bodies later,
 * before a step or a spatial query. A step syncs game changes into the backend, advances it,
 * writes the poses of awake dynamic bodies back, then compares the touching pairs with those of
 * the step before and calls the hooks. The work lists hold raw entry pointers, so dropping an
 * entry must also take it off `dirty_` and mark the step lists stale.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"

namespace engine {

// The switch has no default, so a compiler can warn when a status is added without a text. A value
// outside the enum reaches the last return.
const char* physics_status_text(PhysicsStatus status) {
  switch (status) {
    case PhysicsStatus::Ok: return "ok";
    case PhysicsStatus::InvalidHandle: return "the body no longer exists";
    case PhysicsStatus::InvalidShape: return "a size is not a finite number";
    case PhysicsStatus::InvalidMesh: return "the mesh has no triangles or an index out of range";
  }
  return "unknown status";
}

namespace {

// Rays "without end" stop here: far beyond any house.
constexpr float kFarAway = 10000.0f;


}  // namespace

/// What the world keeps per object that has registered colliders or a rigid body.
struct alignas(64) PhysicsWorld::Entry {
  // A backend body holding one collider. `center` is kept because each later `set_pose` has to add
  // it to the object's position again.
  struct Single {
    Collider* collider;
    BodyHandle handle;
    Vec3 center;  // offset from the object's origin, scaled
  };
  // What every step reads of every entry comes first, to share a cache line.
  Object* object = nullptr;
  Object* parent_seen = nullptr;
  RigidBody* body = nullptr;
  std::vector<Collider*> colliders;  // registration order
  // The change clock when the pose was last known to equal the one seen: until something on the
  // chain is written again, the pose cannot differ and the matrices need not be built.
  uint64_t stamp_seen = 0;
  int layer_seen = 0;
  // `is_kinematic` as it was at the last build; `sync` rebuilds the entry when the component's
  // flag differs.
  bool kinematic_built = false;
  // True only while `solid` exists and is not kinematic. It decides whether velocities are read
  // from the backend and whether poses are written back.
  bool dynamic = false;
  // Set while the entry waits in `dirty_`, so that it is listed once however often it is marked.
  bool dirty = false;
  bool stirred = false;  // on this step's list to sync

  // The entry's own place in `entries_`. It lets `drop_entry` remove without a search and gives
  // `gather_stirred` its sort order.
  size_t index = 0;
  // Given to the object's own bodies and to colliders below it that have no nearer rigid body, so
  // that none of them pair with each other.
  uint64_t group = 0;
  // What was built, and the state it was built from.
  BodyHandle solid;  // the rigid body with every solid collider (when `body`)
  std::vector<Single> singles;  // triggers, and every collider of an object without a body
  Vec3 velocity_before_step{0, 0, 0};  // a contact's relative velocity is the one of the impact
  // The transform as last seen: a root's local values are its world pose; below a parent the
  // world matrix tells.
  Vec3 local_position_seen{0, 0, 0};
  Quat local_rotation_seen{1, 0, 0, 0};
  Vec3 local_scale_seen{1, 1, 1};
  Mat4 world_seen{0.0f};
  Vec3 scale_seen{1, 1, 1};
  // Damping per second, worked out again only when the drag changes.
  float drag_seen = -1, angular_drag_seen = -1;
  float linear_damping = 0, angular_damping = 0;
  BodyDynamics dynamics_applied;

  // Tells whether the pose differs from the one last passed to `see`. The stamp test is the cheap
  // way out; after it the values are compared exactly. If x goes from 1 to 2 and back to 1 between
  // steps, the stamp is newer but the values match, so this returns false and advances the stamp,
  // and the next call leaves early.
  bool moved(const Transform& t) {
    if (t.chain_stamp() <= stamp_seen) return false;
    const bool changed = !object->parent() ? t.local_position() != local_position_seen ||
                                                 t.local_rotation() != local_rotation_seen ||
                                                 t.local_scale() != local_scale_seen
                                           : t.world_matrix() != world_seen;
    if (!changed) stamp_seen = Transform::change_clock();  // written, but to the same pose
    return changed;
  }
  // Records the current pose as known to the backend. Call it after the last transform write, or
  // that write counts as a move by the game in the next step.
  void see(const Transform& t) {
    local_position_seen = t.local_position();
    local_rotation_seen = t.local_rotation();
    local_scale_seen = t.local_scale();
    if (object->parent()) world_seen = t.world_matrix();
    stamp_seen = Transform::change_clock();
  }
};

PhysicsWorld::PhysicsWorld(World& world, std::unique_ptr<PhysicsBackend> backend)
    : world_(world), backend_(std::move(backend)) {
  MORWICK_ASSERT(backend_, "PhysicsWorld needs a backend (see backends/bullet)");
  backend_->set_gravity(gravity_);
  // `dynamics_of` divides by the step, and a query may flush and build bodies before the first
  // `physics_step` sets it.
  step_ = world_.clock().fixed_step;
  default_layers_ = LayerMask{world_.build().default_layers()};
}

// Components can outlive the world, so their back pointers are cleared. `destroy_bodies` still
// sees `body` on the entry and leaves the last velocity of a dynamic body in its component.
PhysicsWorld::~PhysicsWorld() {
  for (auto& e : entries_) {
    for (Collider* c : e->colliders) c->physics_ = nullptr;
    if (e->body) e->body->physics_ = nullptr;
    destroy_bodies(*e);
  }
}

// ---- registration -------------------------------------------------------------------------

PhysicsWorld::Entry* PhysicsWorld::find_entry(const Object& object) const {
  auto it = by_object_.find(&object);
  return it == by_object_.end() ? nullptr : it->second;
}

PhysicsWorld::Entry& PhysicsWorld::entry_for(Object& object) {
  if (Entry* e = find_entry(object)) return *e;
  // Entries live on the heap so that their addresses stay the same when `entries_` grows or is
  // reordered; `by_object_` and the work lists point at them.
  auto entry = std::make_unique<Entry>();
  entry->object = &object;
  entry->index = entries_.size();
  entry->group = next_serial_++;
  by_object_[&object] = entry.get();
  entries_.push_back(std::move(entry));
  step_lists_stale_ = true;
  return *entries_.back();
}

void PhysicsWorld::drop_entry(Entry& entry) {
  destroy_bodies(entry);
  step_lists_stale_ = true;
  if (entry.dirty) std::erase(dirty_, &entry);
  by_object_.erase(entry.object);
  // Copied first, because the move below destroys `entry` when the last entry takes its slot. The
  // moved entry must get its new index, or its own removal would hit the wrong slot.
  const size_t i = entry.index;
  if (i + 1 != entries_.size()) {
    entries_[i] = std::move(entries_.back());
    entries_[i]->index = i;
  }
  entries_.pop_back();
}

void PhysicsWorld::mark_dirty(Entry& entry) {
  if (entry.dirty) return;
  entry.dirty = true;
  dirty_.push_back(&entry);
}

// Marks entries below `root` but not `root` itself, which the callers handle. They need a rebuild
// because their colliders take group and motion from the nearest rigid body above.
void PhysicsWorld::mark_subtree_dirty(Object& root) {
  for (size_t i = 0; i < root.child_count(); ++i)
    root.child(i).visit([this](Object& o) {
      if (Entry* e = find_entry(o)) mark_dirty(*e);
    });
}

void PhysicsWorld::add(Collider& collider) {
  if (collider.physics_) return;
  Entry& e = entry_for(collider.object());
  collider.physics_ = this;
  // Serials rise with registration and a collider gets a new one each time it is added. Pair
  // order, query order and the check in `still_paired` rely on that.
  collider.serial_ = next_serial_++;
  e.colliders.push_back(&collider);
  ++collider_count_;
  step_lists_stale_ = true;
  // A collider of a rigid body joins the body's shape; a lone one only needs its own body.
  mark_dirty(e);
}

void PhysicsWorld::remove(Collider& collider) {
  if (collider.physics_ != this) return;
  Entry* e = find_entry(collider.object());
  MORWICK_ASSERT(e, "a registered collider has no entry");
  if (!e) return;
  collider.physics_ = nullptr;
  --collider_count_;
  std::erase(e->colliders, &collider);
  step_lists_stale_ = true;
  // The pairs are forgotten at once, so the collider on the other side gets no exit callback for a
  // collider that is removed while touching.
  purge_pairs(collider);
  auto single = std::find_if(e->singles.begin(), e->singles.end(), [&](const Entry::Single& s) { return s.collider == &collider; });
  if (single != e->singles.end()) {
    backend_->destroy_body(single->handle);
    e->singles.erase(single);
  } else if (e->solid) {
    // Part of a rigid body's shape: the body is rebuilt without it.
    destroy_bodies(*e);
    mark_dirty(*e);
  }
  if (e->colliders.empty() && !e->body) drop_entry(*e);
}

void PhysicsWorld::add(RigidBody& body) {
  if (body.physics_) return;
  Entry& e = entry_for(body.object());
  // The rejected body keeps a null `physics_`, so a later `remove` of it returns at once and
  // leaves the first body alone.
  if (e.body) {
    log_error("{}: a second RigidBody on one object is ignored", object_path(body.object()));
    return;
  }
  e.body = &body;
  body.physics_ = this;
  step_lists_stale_ = true;
  // Colliders that had bodies of their own as lone colliders lose them here; the rebuild puts the
  // solid ones into the shared body.
  destroy_bodies(e);
  mark_dirty(e);
  mark_subtree_dirty(body.object());
}

void PhysicsWorld::remove(RigidBody& body) {
  if (body.physics_ != this) return;
  Entry* e = find_entry(body.object());
  body.physics_ = nullptr;
  if (!e || e->body != &body) return;
  // This has to run while `e->body` is still set, since that is where the velocity is stored.
  destroy_bodies(*e);  // keeps the velocity in the component
  e->body = nullptr;
  step_lists_stale_ = true;
  mark_subtree_dirty(body.object());
  if (e->colliders.empty()) {
    drop_entry(*e);
  } else {
    mark_dirty(*e);
  }
}

void PhysicsWorld::adopt_existing() {
  // Components that registered themselves earlier are met again in this walk; `add` returns early
  // for them, so nothing is listed twice.
  adopted_ = true;
  // Components enabled before this world was installed.
  world_.each_object([this](Object& o) {
    for (size_t i = 0; i < o.component_count(); ++i) {
      Component& c = o.component(i);
      if (!c.is_live()) continue;
      if (auto* collider = dynamic_cast<Collider*>(&c)) add(*collider);
      if (auto* body = dynamic_cast<RigidBody*>(&c)) add(*body);
    }
  });
}

// ---- building -----------------------------------------------------------------------------

void PhysicsWorld::destroy_bodies(Entry& entry) {
  if (entry.solid) {
    // A rebuild destroys the body and makes a new one, so a dynamic body's velocity is parked in
    // the component, where `rebuild` picks it up. Without this, changing a collider's size in
    // mid-flight would stop the body.
    if (entry.body && entry.dynamic) {
      Vec3 linear, angular;
      if (backend_->velocity(entry.solid, linear, angular) == PhysicsStatus::Ok) {
        entry.body->velocity_ = linear;
        entry.body->angular_velocity_ = angular;
      }
    }
    backend_->destroy_body(entry.solid);
    entry.solid = {};
  }
  for (auto& s : entry.singles) backend_->destroy_body(s.handle);
  entry.singles.clear();
  entry.dynamic = false;
}

// Turns the component's settings into backend terms. Drag is a loss per step, while the backend
// wants the fraction lost per second: with drag 2 and a step of 0.02 s, 0.96 is kept per step,
// 0.96^50 or about 0.13 per second, so the damping is about 0.87. With drag 50 or more at that
// step nothing is kept and the damping is 1.
BodyDynamics PhysicsWorld::dynamics_of(const RigidBody& body, Entry& entry) const {
  auto damping = [this](float drag) {
    // Lose drag × step of the velocity per step, expressed per second.
    const float keep = std::clamp(1.0f - std::max(drag, 0.0f) * step_, 0.0f, 1.0f);
    return 1.0f - std::pow(keep, 1.0f / step_);
  };
  if (body.drag != entry.drag_seen || body.angular_drag != entry.angular_drag_seen) {
    entry.drag_seen = body.drag;
    entry.angular_drag_seen = body.angular_drag;
    entry.linear_damping = damping(body.drag);
    entry.angular_damping = damping(body.angular_drag);
  }
  BodyDynamics d;
  // A mass that is zero, negative or not a number becomes a tiny positive one, so the backend is
  // never handed such a value.
  d.mass = body.mass > 0 ? body.mass : 1e-4f;
  d.linear_damping = entry.linear_damping;
  d.angular_damping = entry.angular_damping;
  d.gravity = body.use_gravity;
  const auto& fp = body.constraints.freeze_position;
  const auto& fr = body.constraints.freeze_rotation;
  d.linear_factor = Vec3(fp.x ? 0 : 1, fp.y ? 0 : 1, fp.z ? 0 : 1);
  d.angular_factor = Vec3(fr.x ? 0 : 1, fr.y ? 0 : 1, fr.z ? 0 : 1);
  return d;
}

// Replaces all bodies of the entry and records the state they were built from, which `sync`
// compares against later. With a rigid body, solid colliders share one body and each trigger gets
// its own; without one, each collider gets its own.
void PhysicsWorld::rebuild(Entry& entry) {
  destroy_bodies(entry);
  Object& o = *entry.object;
  // Whatever moves this pose from now on is listed (see `gather_stirred`).
  for (Object* p = &o; p; p = p->parent()) p->transform().watch_moves();
  const Transform& t = o.transform();
  const Vec3 position = t.position();
  const Quat rotation = t.rotation();
  entry.see(t);
  entry.scale_seen = t.lossy_scale();
  entry.parent_seen = o.parent();
  entry.layer_seen = o.layer();

  RigidBody* own = entry.body;
  uint64_t group = 0;
  BodyMotion single_motion = BodyMotion::Static;
  if (own) {
    group = entry.group;
    // Colliders that a rigid body carries move with it, so their separate bodies are kinematic.
    // Those with no rigid body on the object or above it stay static.
    single_motion = BodyMotion::Kinematic;
  } else {
    // The nearest ancestor with a rigid body wins. Its group keeps the carried collider from
    // pairing with the body that carries it.
    for (Object* p = o.parent(); p; p = p->parent()) {
      Entry* pe = find_entry(*p);
      if (pe && pe->body) {
        group = pe->group;
        single_motion = BodyMotion::Kinematic;
        break;
      }
    }
  }

  BodyDef body_def;
  if (own) {
    if (own->mass <= 0) log_error("{}: RigidBody.mass must be above zero, found {}", object_path(o), own->mass);
    body_def.motion = own->is_kinematic ? BodyMotion::Kinematic : BodyMotion::Dynamic;
    body_def.layer = o.layer();
    body_def.group = group;
    body_def.position = position;
    body_def.rotation = rotation;
    body_def.dynamics = dynamics_of(*own, entry);
    body_def.velocity = own->velocity_;
    body_def.angular_velocity = own->angular_velocity_;
  }
  for (Collider* c : entry.colliders) {
    const ColliderShape shape = c->shape(entry.scale_seen);
    // Recorded even for a collider that is then left out. Otherwise `sync` would find a difference
    // in each step, rebuild again and repeat the error message.
    c->built_fields_ = c->fields();
    if (own && !c->is_trigger) {
      if (shape.kind == ShapeKind::Mesh && !own->is_kinematic) {
        log_error("{}: a MeshCollider cannot move with a dynamic RigidBody; it is left out", object_path(o));
        continue;
      }
      body_def.shapes.push_back({c, shape});
      continue;
    }
    BodyDef def;
    def.motion = single_motion;
    def.trigger = c->is_trigger;
    def.layer = o.layer();
    def.group = group;
    // The offset goes into the body's position and is removed from the shape below, so it is not
    // applied twice. An object at (10, 0, 0) turned 90 degrees about Y, with a shape center of (0,
    // 0, 1), puts the body at (11, 0, 0).
    def.position = position + rotation * shape.center;
    def.rotation = rotation;
    def.shapes.push_back({c, shape});
    def.shapes.back().shape.center = Vec3(0);
    BodyHandle h;
    const PhysicsStatus status = backend_->create_body(def, h);
    if (status != PhysicsStatus::Ok) {
      log_error("{}: {} left out of physics: {}", object_path(o), c->type().name, physics_status_text(status));
      continue;
    }
    entry.singles.push_back({c, h, shape.center});
  }
  if (own) {
    // Made even when no solid collider was found, as a rigid body may have no shapes at all.
    const PhysicsStatus status = backend_->create_body(body_def, entry.solid);
    if (status != PhysicsStatus::Ok) {
      log_error("{}: RigidBody left out of physics: {}", object_path(o), physics_status_text(status));
      entry.solid = {};
    }
    entry.dynamic = entry.solid && !own->is_kinematic;
    entry.kinematic_built = own->is_kinematic;
    entry.dynamics_applied = body_def.dynamics;
  }
}

void PhysicsWorld::flush() {
  if (!adopted_) adopt_existing();
  while (!dirty_.empty()) {
    // The list is swapped out before the loop, so an entry marked dirty during a rebuild lands in
    // the fresh `dirty_` and is handled by the next round instead of disturbing this one.
    std::vector<Entry*> list;
    list.swap(dirty_);
    for (Entry* e : list) {
      e->dirty = false;
      rebuild(*e);
    }
  }
}

// Finds the backend body for a component, building it first if it is dirty, so a force added right
// after a change reaches the new body. The handle is empty for a component that is not the entry's
// body and, with `dynamic_only`, for a body that is not dynamic.
BodyHandle PhysicsWorld::built_body(const RigidBody& body, bool dynamic_only) {
  Entry* e = find_entry(body.object());
  if (!e || e->body != &body) return {};
  if (e->dirty) flush();
  if (dynamic_only && !e->dynamic) return {};
  return e->solid;
}

// ---- stepping -----------------------------------------------------------------------------

void PhysicsWorld::sync(Entry& entry) {
  Object& o = *entry.object;
  // A new parent can change the group and motion of the bodies, and a switch of `is_kinematic`
  // changes the kind of body, so neither can be patched in place.
  if (o.parent() != entry.parent_seen || (entry.body && entry.body->is_kinematic != entry.kinematic_built)) {
    rebuild(entry);
    return;
  }
  const Transform& t = o.transform();
  const bool moved = entry.moved(t);
  // Scale is baked into the shapes, so a new one needs new shapes. It is compared only after a
  // move, which spares the work for entries at rest.
  if (moved && t.lossy_scale() != entry.scale_seen) {
    rebuild(entry);
    return;
  }
  // The fields make the shape: any written since it was built (a size, a flag) build it again.
  for (Collider* c : entry.colliders) {
    if (!(c->fields() == c->built_fields_)) {
      rebuild(entry);
      return;
    }
  }
  // Layer and dynamics can be changed on the living body, which keeps its velocity and contacts;
  // only differences are sent.
  if (o.layer() != entry.layer_seen) {
    entry.layer_seen = o.layer();
    if (entry.solid) backend_->set_layer(entry.solid, o.layer());
    for (auto& s : entry.singles) backend_->set_layer(s.handle, o.layer());
  }
  if (entry.body && entry.solid) {
    const BodyDynamics d = dynamics_of(*entry.body, entry);
    if (!(d == entry.dynamics_applied)) {
      backend_->set_dynamics(entry.solid, d);
      entry.dynamics_applied = d;
    }
  }
  if (!moved) return;
  // Moved by the game: kinematic bodies and static colliders follow; a dynamic body is
  // teleported (its own motion is written back after the step, which does not count as moved).
  entry.see(t);
  const Vec3 position = t.position();
  const Quat rotation = t.rotation();
  if (entry.solid) backend_->set_pose(entry.solid, position, rotation);
  for (auto& s : entry.singles) backend_->set_pose(s.handle, position + rotation * s.center, rotation);
}

void PhysicsWorld::write_back(Entry& entry) {
  Vec3 position;
  Quat rotation;
  // A body that gives no pose leaves the transform as it is.
  if (backend_->pose(entry.solid, position, rotation) != PhysicsStatus::Ok) return;
  Transform& t = entry.object->transform();
  t.set_position(position);
  t.set_rotation(rotation);
  // Marks the simulated pose as seen. Without it the next `sync` would take it for a move by the
  // game and teleport the body to where it already is.
  entry.see(t);
  // The object's triggers are bodies of their own and have to be sent after the rigid body.
  for (auto& s : entry.singles) backend_->set_pose(s.handle, position + rotation * s.center, rotation);
}

void PhysicsWorld::begin_frame(World& world) { default_layers_ = LayerMask{world.build().default_layers()}; }

// Splits the entries into those with a rigid body, which are synced in each step, and the
// colliders of all others, whose fields are only compared. Both lists hold raw pointers, so they
// are made anew after any registration change.
void PhysicsWorld::make_step_lists() {
  step_lists_stale_ = false;
  bodies_.clear();
  quiet_.clear();
  for (auto& e : entries_) {
    if (e->body) {
      bodies_.push_back(e.get());
    } else {
      for (Collider* c : e->colliders) quiet_.push_back({c, e.get()});
    }
  }
}

void PhysicsWorld::stir(Entry& entry) {
  if (entry.stirred) return;
  entry.stirred = true;
  stirred_.push_back(&entry);
}

// Lists the moved object's entry and those below it. The descent follows only watched transforms;
// `rebuild` sets that watch on an entry's object and all its ancestors.
void PhysicsWorld::stir_below(Object& moved) {
  if (Entry* e = find_entry(moved)) stir(*e);
  for (size_t i = 0; i < moved.child_count(); ++i) {
    Object& child = moved.child(i);
    if (child.transform().watched()) stir_below(child);
  }
}

void PhysicsWorld::gather_stirred() {
  if (step_lists_stale_) make_step_lists();
  world_.take_moves(moves_);
  stirred_.clear();
  // The layer clock tells that some layer changed but not whose, so every entry is synced once.
  // That covers the moves taken above as well.
  if (Object::layer_clock() != layer_clock_seen_) {
    layer_clock_seen_ = Object::layer_clock();
    for (auto& e : entries_) stir(*e);
    return;
  }
  // Mass, drag, constraints and `is_kinematic` are plain fields that announce no change, so
  // entries with a body are checked in each step.
  for (Entry* e : bodies_) stir(*e);
  for (Transform* t : moves_) stir_below(t->object());
  for (const Quiet& q : quiet_)
    if (!(q.collider->fields() == q.collider->built_fields_)) stir(*q.entry);
  // In the order of the entries, as a walk of them all would sync them.
  std::sort(stirred_.begin(), stirred_.end(), [](const Entry* a, const Entry* b) { return a->index < b->index; });
}

// The order matters: bodies are built and synced before the backend advances, and all poses are
// written back before the first callback runs, so callbacks see the transforms of the finished
// step.
void PhysicsWorld::physics_step(World&, float step) {
  step_ = step;
  flush();
  gather_stirred();
  for (Entry* e : stirred_) {
    e->stirred = false;
    sync(*e);
    if (e->dynamic) {
      Vec3 angular;
      // Read after `sync`, which may have replaced the body, and before the step, which changes
      // the velocity when it resolves the impact.
      backend_->velocity(e->solid, e->velocity_before_step, angular);
    }
  }
  backend_->step(step);
  // A sleeping body did not move in the step: its transform already holds its pose.
  for (Entry* e : bodies_)
    if (e->dynamic && !backend_->sleeping(e->solid)) write_back(*e);

  events_.clear();
  find_events(events_);
  // Callbacks may remove colliders. That edits `pairs_` but not `events_`, so the loop stays valid
  // and `deliver` skips the broken pairs.
  for (const Event& e : events_) deliver(e);
}

// ---- pairs and callbacks ------------------------------------------------------------------

void PhysicsWorld::purge_pairs(const Collider& collider) {
  std::erase_if(pairs_, [&](const Pair& p) { return p.a == &collider || p.b == &collider; });
}

// Turns the backend's unordered contacts into enter and exit events. `pairs_` must stay sorted
// between steps for the merge below; it is refilled in merge order, and `purge_pairs` keeps that
// order.
void PhysicsWorld::find_events(std::vector<Event>& events) {
  touching_.clear();
  backend_->touching_pairs(touching_);
  std::vector<Event>& now = touching_now_;
  now.clear();
  for (const TouchingPair& tp : touching_) {
    if (!tp.a || !tp.b || tp.a == tp.b) continue;
    Event& e = now.emplace_back();  // made in place: a copy of one made aside stalls on its stores
    e.contact = tp;
    // The collider with the lower serial becomes `a`, so a pair looks the same whichever way round
    // the backend reports it. The normal points from `b` to `a` and has to flip with the swap.
    if (tp.a->serial_ > tp.b->serial_) {
      std::swap(e.contact.a, e.contact.b);
      e.contact.normal = -e.contact.normal;
    }
    e.pair.a = e.contact.a;
    e.pair.b = e.contact.b;
    e.pair.first = e.pair.a->serial_;
    e.pair.second = e.pair.b->serial_;
    // Uses the flags the bodies were built with, not the live fields, which may have been edited
    // since.
    e.pair.trigger = e.pair.a->built_fields_.trigger || e.pair.b->built_fields_.trigger;
  }
  // Sorted by pair through their places in `now`: an event is too large to move about.
  std::vector<uint32_t>& order = touching_order_;
  order.resize(now.size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&now](uint32_t x, uint32_t y) { return now[x].pair < now[y].pair; });
  // Two events are the same pair when neither sorts before the other; one of them is kept.
  order.erase(std::unique(order.begin(), order.end(),
                          [&now](uint32_t x, uint32_t y) { return !(now[x].pair < now[y].pair) && !(now[y].pair < now[x].pair); }),
              order.end());

  // Walk the old and new sorted lists side by side: new pairs enter, vanished ones exit.
  std::vector<Pair>& next = pairs_next_;
  next.clear();
  size_t i = 0, j = 0;
  // If the old pairs are P, Q and the new ones Q, R in sort order, P leaves, Q stays without an
  // event and R enters. Only trigger pairs report an exit; a solid pair that parts is dropped
  // silently.
  while (i < pairs_.size() || j < order.size()) {
    if (j == order.size() || (i < pairs_.size() && pairs_[i] < now[order[j]].pair)) {
      if (pairs_[i].trigger) events.push_back({pairs_[i], false, {}});
      ++i;
    } else if (i == pairs_.size() || now[order[j]].pair < pairs_[i]) {
      const Event& e = now[order[j]];
      events.push_back({e.pair, true, e.contact});
      next.push_back(e.pair);
      ++j;
    } else {
      next.push_back(now[order[j]].pair);
      ++i;
      ++j;
    }
  }
  pairs_.swap(next);
}

// True while both colliders are still registered here under the serials of the event. The serials
// catch a collider that was removed and added again, for which the old event no longer holds. It
// reads both colliders, so their memory must last until delivery ends.
bool PhysicsWorld::still_paired(const Pair& pair) const {
  return pair.a->physics_ == this && pair.b->physics_ == this && pair.a->serial_ == pair.first &&
         pair.b->serial_ == pair.second && !pair.a->object().is_destroying() && !pair.b->object().is_destroying();
}

void PhysicsWorld::deliver(const Event& event) {
  const Pair& pair = event.pair;
  if (!still_paired(pair)) return;
  // Every live component of `self` that overrides the hook; stops once the pair is broken.
  auto each_receiver = [&](Object& self, uint32_t hook, const char* hook_name, auto&& call) {
    // The count and the pair are checked again for each component, as the callback before may have
    // removed components or colliders.
    for (size_t i = 0; i < self.component_count() && still_paired(pair); ++i) {
      Component& c = self.component(i);
      // A failing callback (an empty reference in game code) ends that call only, like any hook.
      if ((c.type().hooks & hook) && c.is_live()) guarded(c, hook_name, [&] { call(c); });
    }
  };
  if (pair.trigger) {
    Collider& a = *pair.a;
    Collider& b = *pair.b;
    const char* name = event.enter ? "on_trigger_enter" : "on_trigger_exit";
    each_receiver(a.object(), kHookTrigger, name, [&](Component& c) { event.enter ? c.on_trigger_enter(b) : c.on_trigger_exit(b); });
    each_receiver(b.object(), kHookTrigger, name, [&](Component& c) { event.enter ? c.on_trigger_enter(a) : c.on_trigger_exit(a); });
    return;
  }
  auto body_velocity_of = [this](Collider& c) {
    Entry* e = find_entry(c.object());
    // Colliders without a dynamic body on their own object count as still, kinematic ones
    // included.
    return e && e->dynamic ? e->velocity_before_step : Vec3(0);
  };
  auto body_of = [this](Collider& c) -> RigidBody* {
    Entry* e = find_entry(c.object());
    return e && e->body && e->solid ? e->body : nullptr;
  };
  const Vec3 va = body_velocity_of(*pair.a);
  const Vec3 vb = body_velocity_of(*pair.b);
  // Both views are filled in before the first callback, so what `a` does in its hook cannot change
  // what `b` is told. If `a` falls at (0, -5, 0) onto a static floor, `a` gets (0, -5, 0) as
  // relative velocity and the floor gets (0, 5, 0).
  Collision for_a;
  for_a.collider = pair.b;
  for_a.rigid_body = body_of(*pair.b);
  for_a.contact = {event.contact.point, event.contact.normal, event.contact.separation};
  for_a.relative_velocity = va - vb;
  Collision for_b;
  for_b.collider = pair.a;
  for_b.rigid_body = body_of(*pair.a);
  for_b.contact = {event.contact.point, -event.contact.normal, event.contact.separation};
  for_b.relative_velocity = vb - va;
  each_receiver(pair.a->object(), kHookCollision, "on_collision_enter", [&](Component& c) { c.on_collision_enter(for_a); });
  each_receiver(pair.b->object(), kHookCollision, "on_collision_enter", [&](Component& c) { c.on_collision_enter(for_b); });
}

// ---- queries ------------------------------------------------------------------------------

LayerMask PhysicsWorld::default_layers() const { return default_layers_; }

// The direction need not be a unit vector, as it is normalized here. `hit` is reset first, so a
// miss leaves it empty and not with an older result.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance, LayerMask mask) {
  hit = RaycastHit{};
  const float length = glm::length(direction);
  // Written as negated comparisons so that a value that is not a number fails them too.
  if (!(length > 1e-12f) || !(max_distance > 0) || !std::isfinite(length)) return false;
  const float reach = std::isfinite(max_distance) ? max_distance : kFarAway;
  flush();
  RayResult r;
  if (!backend_->raycast(origin, origin + direction / length * reach, mask.bits, r) || !r.collider) return false;
  hit.collider = r.collider;
  // The backend measures along the segment: with a reach of 20, a fraction of 0.25 is 5 metres.
  hit.distance = r.fraction * reach;
  hit.point = r.point;
  hit.normal = r.normal;
  return true;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance) {
  return raycast(origin, direction, hit, max_distance, default_layers_);
}

namespace {
// Walks up the parents from `object`; an object counts as within itself.
bool within(const Object& object, const Object& root) {
  for (const Object* o = &object; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

// A hit this close to the far end of the segment is the target's own surface.
constexpr float kSightSlack = 1e-4f;
}  // namespace

bool PhysicsWorld::line_of_sight(Vec3 eye, Vec3 target, LayerMask blockers, RaycastHit* blocker) {
  RaycastHit hit;
  const float distance = glm::length(target - eye);
  // For a target 5 m away, a hit at 3 m blocks the view, while one at 4.99995 m lies within the
  // slack and does not. An eye practically on the target sees it without a ray.
  const bool blocked = distance > kSightSlack && raycast(eye, target - eye, hit, distance, blockers) &&
                       hit.distance < distance - kSightSlack;
  if (blocker) *blocker = blocked ? hit : RaycastHit{};
  return !blocked;
}

// Aims at the target's origin, which may lie inside its own collider, so a first hit on the target
// or on an object below it does not block. A collider on the target's parent does.
bool PhysicsWorld::line_of_sight(Vec3 eye, const Object& target, LayerMask blockers, RaycastHit* blocker) {
  RaycastHit hit;
  const Vec3 to = target.transform().position();
  const float distance = glm::length(to - eye);
  bool blocked = distance > kSightSlack && raycast(eye, to - eye, hit, distance, blockers);
  // The first surface met is the target's own: nothing stands in front of it.
  if (blocked && (hit.distance >= distance - kSightSlack || (hit.object() && within(*hit.object(), target))))
    blocked = false;
  if (blocker) *blocker = blocked ? hit : RaycastHit{};
  return !blocked;
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(Vec3 center, float radius, LayerMask mask, bool include_triggers) {
  std::vector<Collider*> out;
  overlap_sphere(center, radius, mask, include_triggers, out);
  return out;
}

void PhysicsWorld::overlap_sphere(Vec3 center, float radius, LayerMask mask, bool include_triggers,
                                  std::vector<Collider*>& out) {
  // Cleared before the check, so a bad radius gives an empty list. A radius of zero is allowed.
  out.clear();
  if (!(radius >= 0) || !std::isfinite(radius)) return;
  flush();
  backend_->overlap_sphere(center, radius, mask.bits, include_triggers, out);
  // Serial order makes the result independent of the backend's order and puts duplicates side by
  // side, which `unique` needs.
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void PhysicsWorld::set_gravity(Vec3 gravity) {
  gravity_ = gravity;
  backend_->set_gravity(gravity);
}

void PhysicsWorld::debug_lines(std::vector<DebugLine>& out) const { backend_->draw(out); }

// ---- rigid bodies -------------------------------------------------------------------------

bool PhysicsWorld::body_velocity(const RigidBody& body, Vec3& linear, Vec3& angular) {
  // Kinematic bodies are answered too, unlike in the setters below, which do nothing unless the
  // body is dynamic.
  const BodyHandle h = built_body(body, false);
  return h && backend_->velocity(h, linear, angular) == PhysicsStatus::Ok;
}

void PhysicsWorld::set_body_velocity(RigidBody& body, Vec3 linear, Vec3 angular) {
  if (const BodyHandle h = built_body(body, true)) backend_->set_velocity(h, linear, angular);
}

void PhysicsWorld::add_body_force(RigidBody& body, Vec3 force, ForceMode mode) {
  if (const BodyHandle h = built_body(body, true)) backend_->add_force(h, force, mode);
}

void PhysicsWorld::add_body_torque(RigidBody& body, Vec3 torque, ForceMode mode) {
  if (const BodyHandle h = built_body(body, true)) backend_->add_torque(h, torque, mode);
}

// Being const, this does not flush: with a rebuild pending it answers for the body as last built,
// or false if there is none.
bool PhysicsWorld::body_sleeping(const RigidBody& body) const {
  Entry* e = find_entry(body.object());
  return e && e->body == &body && e->solid && backend_->sleeping(e->solid);
}

void PhysicsWorld::wake_body(RigidBody& body) {
  if (const BodyHandle h = built_body(body, true)) backend_->wake(h);
}

// ---- shorthands ---------------------------------------------------------------------------

PhysicsWorld& physics() {
  auto* p = World::current().find_system<PhysicsWorld>();
  MORWICK_ASSERT(p, "no PhysicsWorld in this world. Did you install physics (install_bullet_physics)?");
  // A reference cannot stand for a missing world, so the program ends here if the assert lets it
  // pass.
  if (!p) std::abort();
  return *p;
}

bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance, LayerMask mask) {
  return physics().raycast(origin, direction, hit, max_distance, mask);
}

bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance) {
  return physics().raycast(origin, direction, hit, max_distance);
}

bool line_of_sight(Vec3 eye, Vec3 target, LayerMask blockers, RaycastHit* blocker) {
  return physics().line_of_sight(eye, target, blockers, blocker);
}

bool line_of_sight(Vec3 eye, const Object& target, LayerMask blockers, RaycastHit* blocker) {
  return physics().line_of_sight(eye, target, blockers, blocker);
}

std::vector<Collider*> overlap_sphere(Vec3 center, float radius, LayerMask mask) {
  return physics().overlap_sphere(center, radius, mask);
}

}  // namespace engine
