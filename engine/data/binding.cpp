/*
 * Describes and carries out calls that scene data binds to a component's method. `problem()` looks
 * the method up in the target's schema and calls nothing, while `call()` tests only the target and
 * leaves the rest to `call_method`.
 */
#include "engine/data/binding.h"

#include "engine/core/format.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

std::string Binding::problem() const {
  Component* c = target.get();
  if (!c) return target.was_set() ? "the target was destroyed" : "no target";
  const MethodInfo* m = c->type().schema ? c->type().schema->find_method(method) : nullptr;
  if (!m) return engine::format("{} has no method '{}'", c->type().name, method);
  // Only methods with two or more parameters need `arg` to be an array: `"arg": 5` passes for one
  // parameter but is reported for two.
  if (m->params.size() > 1 && (!arg.is_array() || arg.size() != m->params.size()))
    return engine::format("{}.{} takes {} arguments; give \"arg\" as an array of them", c->type().name, method,
                       m->params.size());
  return {};
}

void Binding::call(const nlohmann::json& value) const {
  Component* c = target.get();
  if (!c) {
    log_error("binding to '{}' has {}", method, target.was_set() ? "a destroyed target" : "no target");
    return;
  }
  call_method(*c, method, arg.is_null() ? value : arg);
}

void call_bindings(const std::vector<Binding>& bindings, const nlohmann::json& value) {
  // A copy: a bound method may change the list (or destroy its owner).
  const std::vector<Binding> list = bindings;
  for (const Binding& b : list) b.call(value);
}

}  // namespace engine
