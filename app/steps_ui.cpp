// Scenario steps of the presentation: `click PATH` (a UI button, through the same hit test as
// the pointer), `key down|up|tap KEY` (taking effect from the next frame), `type TEXT` (typed
// into the focused input field in the next frame, as the keyboard would) and `screenshot FILE`.
#include "app/scenario.h"
#include "engine/core/key.h"
#include "engine/core/object.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

namespace {

bool step_click(app::ScenarioRun& run, const app::ScenarioLine& line) {
  if (line.words.size() != 2) return run.malformed(line, "click PATH");
  const std::string& path = line.words[1];
  engine::Object* button = app::object_at(run, line, path, "a button");
  if (!button) return false;
  engine::UiSystem* ui = run.world().find_system<engine::UiSystem>();
  if (!ui) return run.fail(line, "no UI is installed");
  std::string blocker;
  switch (ui->click(run.world(), *button, &blocker)) {
    case engine::UiClickResult::Clicked:
      return true;
    case engine::UiClickResult::NotShown:
      return run.fail(line, "expected '" + path + "' to be shown, found it hidden (inactive, or not under an active canvas)");
    case engine::UiClickResult::Covered:
      return run.fail(line, "expected '" + path + "' to take the click, found it covered by " + blocker);
    case engine::UiClickResult::NotInteractable:
      return run.fail(line, "expected '" + path + "' to be interactable, found it disabled");
    case engine::UiClickResult::NoSelectable:
      return run.fail(line, "expected '" + path + "' to be a button, found no button, slider or input field on it");
  }
  return true;
}

bool step_key(app::ScenarioRun& run, const app::ScenarioLine& line) {
  static const char* usage = "key down|up|tap KEY";
  if (line.words.size() != 3) return run.malformed(line, usage);
  const std::string& action = line.words[1];
  const auto key = engine::key_from_name(line.words[2]);
  if (!key) return run.fail(line, "there is no key '" + line.words[2] + "' (keys are named like W, Space, Escape, Up, F11, 1)");
  auto* in = run.world().find_system<engine::InputSystem>();
  if (!in) return run.fail(line, "no input is installed");
  if (action == "down") {
    in->queue_key(*key, true);
  } else if (action == "up") {
    in->queue_key(*key, false);
  } else if (action == "tap") {
    in->queue_key(*key, true);  // held for one frame, let go in the next
    in->queue_key(*key, false);
  } else {
    return run.malformed(line, usage);
  }
  return true;
}

bool step_type(app::ScenarioRun& run, const app::ScenarioLine& line) {
  if (line.words.size() != 2) return run.malformed(line, "type TEXT");
  auto* in = run.world().find_system<engine::InputSystem>();
  if (!in) return run.fail(line, "no input is installed");
  in->queue_text(line.words[1]);
  return true;
}

bool step_screenshot(app::ScenarioRun& run, const app::ScenarioLine& line) {
  if (line.words.size() != 2) return run.malformed(line, "screenshot FILE");
  std::string error;
  if (!engine::save_screenshot(run.world(), line.words[1], error))
    return run.fail(line, "cannot write the screenshot '" + line.words[1] + "': " + error);
  return true;
}

[[maybe_unused]] const bool kUiSteps = [] {
  app::register_step("click", step_click);
  app::register_step("key", step_key);
  app::register_step("type", step_type);
  app::register_step("screenshot", step_screenshot);
  return true;
}();

}  // namespace
