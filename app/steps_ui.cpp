// Scenario steps of the presentation: `click PATH` (a UI button, through the same hit test as
// the pointer), `expect click-refused PATH` (the same test, without clicking), `key down|up|tap
// KEY` (taking effect from the next frame), `type TEXT` (typed into the focused input field in
// the next frame, as the keyboard would) and `screenshot FILE`.
#include <cstdio>
#include <map>

#include "app/scenario.h"
#include "engine/core/key.h"
#include "engine/core/object.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

namespace {

/// Why a click was refused, as a player would say it.
std::string refusal(engine::UiClickResult result, const std::string& blocker) {
  // There is no default case: Clicked leaves the switch for the final return, and a new result
  // without a case of its own would read as "taken" too.
  switch (result) {
    case engine::UiClickResult::NotShown:
      return "hidden (inactive, or not under an active canvas)";
    case engine::UiClickResult::Covered:
      return "covered by " + blocker;
    case engine::UiClickResult::NotInteractable:
      return "disabled";
    case engine::UiClickResult::NoSelectable:
      return "not a button (no button, slider or input field on it)";
    case engine::UiClickResult::Clicked:
      break;
  }
  return "taken";
}

// A click that lands is the only success. Each refusal fails the step with the wording of
// refusal(), and a line without exactly one PATH is malformed before anything is looked up.
bool step_click(app::ScenarioRun& run, const app::ScenarioLine& line) {
  if (line.words.size() != 2) return run.malformed(line, "click PATH");
  const std::string& path = line.words[1];
  engine::Object* button = app::object_at(run, line, path, "a button");
  if (!button) return false;
  engine::UiSystem* ui = run.world().find_system<engine::UiSystem>();
  if (!ui) return run.fail(line, "no UI is installed");
  std::string blocker;
  const engine::UiClickResult result = ui->click(run.world(), *button, &blocker);
  if (result == engine::UiClickResult::Clicked) return true;
  return run.fail(line, "expected '" + path + "' to take the click, found it " + refusal(result, blocker));
}

/// `expect click-refused PATH [hidden|disabled|not-a-button|covered [by PATH]]`: a click on the
/// object would not fire. Nothing is clicked, whatever the outcome.
bool expect_click_refused(app::ScenarioRun& run, const app::ScenarioLine& line) {
  static const char* usage = "expect click-refused PATH [hidden|disabled|not-a-button|covered [by PATH]]";
  const auto& w = line.words;
  // The words count from "expect" itself, so PATH is w[2] and the reason w[3]. The three forms
  // have 3, 4 and 6 words and exclude each other; `covered by` with no path has 5 and is
  // malformed.
  const bool plain = w.size() == 3;
  const bool reason = w.size() == 4 && (w[3] == "hidden" || w[3] == "disabled" || w[3] == "not-a-button" ||
                                        w[3] == "covered");
  const bool covered_by = w.size() == 6 && w[3] == "covered" && w[4] == "by";
  if (!plain && !reason && !covered_by) return run.malformed(line, usage);
  const std::string& path = w[2];
  engine::Object* button = app::object_at(run, line, path, "a button");
  if (!button) return false;
  // The cover is looked up before the click is tested, so a wrong cover path fails the step
  // whatever state the button is in. In the other forms a null cover is normal, hence the paired
  // check below.
  engine::Object* cover = covered_by ? app::object_at(run, line, w[5], "an object that covers the button") : nullptr;
  if (covered_by && !cover) return false;
  engine::UiSystem* ui = run.world().find_system<engine::UiSystem>();
  if (!ui) return run.fail(line, "no UI is installed");
  std::string blocker;
  const engine::UiClickResult result = ui->check_click(run.world(), *button, &blocker);
  const std::string why = refusal(result, blocker);
  // Clicked here means the click would have gone through, which fails all three forms. The text in
  // `why` is not used in that case.
  if (result == engine::UiClickResult::Clicked)
    return run.fail(line, "expected a click on '" + path + "' to be refused, found it shown, uncovered and interactable");
  // Stays true for the plain form, where any refusal will do.
  bool as_expected = true;
  if (reason) {
    static const std::map<std::string, engine::UiClickResult> kReasons = {
        {"hidden", engine::UiClickResult::NotShown},
        {"disabled", engine::UiClickResult::NotInteractable},
        {"not-a-button", engine::UiClickResult::NoSelectable},
        {"covered", engine::UiClickResult::Covered},
    };
    // at() cannot throw: `reason` is true only for the four words that are keys of this map. A
    // word added to one list must be added to the other.
    as_expected = kReasons.at(w[3]) == result;
  } else if (covered_by) {
    // Covered by the object or by anything inside it (a panel's background, its title).
    const std::string by = engine::object_path(*cover);
    // The slash keeps siblings apart: with the cover at "Canvas/Panel", a blocker
    // "Canvas/Panel/Title" matches but "Canvas/Panel2" does not. rfind from position 0 tests the
    // prefix only.
    as_expected = result == engine::UiClickResult::Covered && (blocker == by || blocker.rfind(by + "/", 0) == 0);
  }
  if (!as_expected) {
    // Reading w[3] is in range: the plain form never gets here, as its as_expected stays true.
    const std::string wanted = covered_by ? "covered by " + engine::object_path(*cover) : w[3];
    return run.fail(line, "expected the click on '" + path + "' to be refused as " + wanted + ", found it " + why);
  }
  // A pass also prints the refusal found, so a plain `click-refused` still shows which reason
  // applied.
  std::fprintf(stderr, "%s:%d: the click on '%s' is refused: %s\n", line.file.c_str(), line.number, path.c_str(),
               why.c_str());
  return true;
}

// The step only queues events and runs no frame itself. The key name is checked before the action,
// so a line with both wrong reports the key.
bool step_key(app::ScenarioRun& run, const app::ScenarioLine& line) {
  static const char* usage = "key down|up|tap KEY";
  if (line.words.size() != 3) return run.malformed(line, usage);
  const std::string& action = line.words[1];
  const auto key = engine::key_from_name(line.words[2]);
  if (!key) return run.fail(line, "there is no key '" + line.words[2] + "' (keys are named like W, Space, Escape, Up, F11, 1)");
  auto* in = run.world().find_system<engine::InputSystem>();
  if (!in) return run.fail(line, "no input is installed");
  if (action == "down") {
    // Nothing in this step lets the key go again; that takes a later `key up`.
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

// TEXT has to arrive as a single word of the line: two words after `type` make three in all, and
// the line is malformed.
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

// Initialising this constant runs the lambda, which is what registers the steps; its value is not
// needed. `click-refused` is registered as an expectation, not as a step, so its handler finds its
// arguments one word further along than step_click does.
[[maybe_unused]] const bool kUiSteps = [] {
  app::register_step("click", step_click);
  app::register_step("key", step_key);
  app::register_step("type", step_type);
  app::register_step("screenshot", step_screenshot);
  app::register_expectation("click-refused", expect_click_refused);
  return true;
}();

}  // namespace
