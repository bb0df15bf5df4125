#pragma once
// A component whose methods note their calls, as targets of bindings in UI and animation tests.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/data/binding.h"
#include "engine/data/schema.h"

namespace testing_support {

class Recorder : public engine::Component {
 public:
  std::vector<std::string> notes;
  std::vector<float> values;

  void Note(std::string text) { notes.push_back(std::move(text)); }
  void Value(float v) { values.push_back(v); }

  static void describe(engine::SchemaBuilder<Recorder>& s) {
    s.method("Note", &Recorder::Note).method("Value", &Recorder::Value);
  }
};

/// A binding to `method` of `target` with `arg` (null: the caller's value is passed).
engine::Binding binding_to(Recorder& target, const std::string& method, nlohmann::json arg = nullptr);

}  // namespace testing_support
