/*
 * Registers Recorder as a component and fills in bindings that make it note a call and its
 * argument.
 */
#include "tests/engine/ui/recorder.h"

#include "engine/data/registry.h"

namespace testing_support {

MORWICK_COMPONENT(Recorder);

engine::Binding binding_to(Recorder& target, const std::string& method, nlohmann::json arg) {
  engine::Binding b;
  b.target = &target;
  b.method = method;
  b.arg = std::move(arg);
  return b;
}

}  // namespace testing_support
