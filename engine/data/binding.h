#pragma once
/// A call bound in a scene file: `{ "target": "#id/Type", "method": "Name", "arg": value }`.
/// Buttons, sliders and animation events hold lists of them and call them in order.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

namespace engine {

struct Binding {
  static constexpr std::string_view kTypeName = "Binding";
  Ref<Component> target;
  std::string method;
  nlohmann::json arg;

  static void describe(SchemaBuilder<Binding>& s) {
    s.field("target", &Binding::target).field("method", &Binding::method).field("arg", &Binding::arg);
  }

  /// Calls the method; a missing target or method is logged, never fatal. `value` replaces the
  /// bound argument when the binding has none (a slider passes its new value).
  void call(const nlohmann::json& value = nullptr) const;
  /// What is wrong with the binding, or "" when it can be called.
  std::string problem() const;
};

/// Calls every binding in order.
void call_bindings(const std::vector<Binding>& bindings, const nlohmann::json& value = nullptr);

}  // namespace engine
