#pragma once
/// What the physics world reports: a contact between two solid colliders (`Collision`, passed
/// to `on_collision_enter`) and the result of a ray cast (`RaycastHit`).

#include "engine/core/math.h"
#include "engine/core/object.h"  // callers go on to the object and transform they are handed
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/physics/collider.h"

namespace engine {

class RigidBody;

/// One point where two colliders touch.
struct ContactPoint {
  /// World position.
  Vec3 point{0, 0, 0};
  /// Out of the other collider, toward the object receiving the callback.
  Vec3 normal{0, 1, 0};
  /// Distance between the surfaces; negative while they overlap.
  float separation = 0;
};

/// A new contact between two solid colliders, seen from one of the two objects.
struct Collision {
  /// The other collider.
  Collider* collider = nullptr;
  /// The other collider's rigid body, or nullptr when it is static.
  RigidBody* rigid_body = nullptr;
  /// The deepest point of the new contact.
  ContactPoint contact;
  /// Velocity of this object's body relative to the other's, at the time of the contact.
  Vec3 relative_velocity{0, 0, 0};

  Object& object() const { return collider->object(); }
  Transform& transform() const { return collider->transform(); }
};

/// The closest collider along a ray.
struct RaycastHit {
  static constexpr std::string_view kTypeName = "RaycastHit";
  /// The collider hit (empty on a miss).
  Ref<Collider> collider;
  /// From the ray's origin to the hit, metres.
  float distance = 0;
  /// Where the ray met the surface, and the surface's normal there.
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};

  /// The object of the collider hit, or nullptr (nothing hit, or it is gone).
  Object* object() const;
  /// The transform of the object hit, or nullptr.
  Transform* transform() const;
  /// The rigid body moving the collider hit, or nullptr.
  RigidBody* rigid_body() const;
  explicit operator bool() const { return collider.get() != nullptr; }

  static void describe(SchemaBuilder<RaycastHit>& s) {
    s.field("collider", &RaycastHit::collider)
        .field("distance", &RaycastHit::distance)
        .field("point", &RaycastHit::point)
        .field("normal", &RaycastHit::normal);
  }
};

}  // namespace engine
