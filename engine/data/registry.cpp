/*
 * Keeps the list of component types and answers lookups by C++ type or by scene name with a linear
 * scan. Entries are appended and owned here, so a pointer handed out stays valid while the list
 * grows.
 */
#include "engine/data/registry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

ComponentRegistry& ComponentRegistry::get() {
  static ComponentRegistry registry;
  return registry;
}

ComponentType* ComponentRegistry::find_mutable(std::type_index type) const {
  for (const auto& t : types_)
    if (t->type == type) return t.get();
  return nullptr;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const { return find_mutable(type); }

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  for (const auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

std::vector<const ComponentType*> ComponentRegistry::all() const {
  std::vector<const ComponentType*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

ComponentType& ComponentRegistry::insert(std::unique_ptr<ComponentType> type) {
  types_.push_back(std::move(type));
  return *types_.back();
}

void ComponentRegistry::rename(ComponentType& type, const char* name) {
  type.name = name;
  // The schema holds its own copy of the name, used in messages about unknown fields, so both must
  // change together.
  if (type.schema) type.schema->name = name;
}

std::string ComponentRegistry::demangle(const char* mangled) {
  int status = 0;
  char* s = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && s ? s : mangled;
  // __cxa_demangle allocates the result with malloc, and freeing null after a failure does
  // nothing. "engine::Light" then becomes "Light".
  std::free(s);
  // Scene files name types without namespaces.
  const size_t colon = out.rfind("::");
  if (colon != std::string::npos) out = out.substr(colon + 2);
  return out;
}

}  // namespace engine
