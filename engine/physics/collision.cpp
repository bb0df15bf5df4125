/*
 * Follows a ray hit from its collider to the object, transform or rigid body behind it, and
 * answers nullptr when the reference is empty.
 */
#include "engine/physics/collision.h"

#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"

namespace engine {

Object* RaycastHit::object() const {
  Collider* c = collider.get();
  return c ? &c->object() : nullptr;
}

Transform* RaycastHit::transform() const {
  Collider* c = collider.get();
  return c ? &c->transform() : nullptr;
}

RigidBody* RaycastHit::rigid_body() const {
  Collider* c = collider.get();
  return c ? c->attached_rigid_body() : nullptr;
}

}  // namespace engine
