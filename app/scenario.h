#pragma once
// Scenario scripts: one step a line, `#` comments. The runner knows the core steps; engine
// modules add theirs (click, key, look, screenshot, ...) with `register_step` from their own
// file in app/, so the runner never grows a switch over every module.

#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/core/object.h"

namespace app {

struct ScenarioLine {
  std::string file;
  int number = 0;
  std::string text;                ///< the line as written
  std::vector<std::string> words;  ///< split on blanks; "quoted text" is one word, quotes removed
};

class ScenarioRun;

/// Runs one step; returns false after calling `run.fail(...)`.
using StepFn = std::function<bool(ScenarioRun& run, const ScenarioLine& line)>;

/// Adds a step verb ("click"); for two-word verbs ("key down") register the first word.
void register_step(const std::string& verb, StepFn step);
/// Adds a kind of `expect` step by its second word ("click-refused").
void register_expectation(const std::string& kind, StepFn step);

class ScenarioRun {
 public:
  explicit ScenarioRun(Game& game) : game_(&game) {}
  Game& game() { return *game_; }
  engine::World& world() { return game_->world(); }
  /// Runs `n` frames at the fixed frame time.
  void frames(int n);
  /// Reports a failed step: the line, what was expected and what was found.
  bool fail(const ScenarioLine& line, const std::string& message);
  /// Reports a malformed line: the step's usage, and what is wrong when the usage alone does
  /// not say it.
  bool malformed(const ScenarioLine& line, const std::string& usage, const std::string& why = "");
  bool failed() const { return failed_; }
  /// Log lines checked by `expect log` start after this serial.
  size_t log_mark = 0;

 private:
  Game* game_;
  bool failed_ = false;
};

/// The object a step's PATH names (following a reference value); on failure reports why,
/// naming `what` the step needed ("a button", "an object to look at"), and returns nullptr.
engine::Object* object_at(ScenarioRun& run, const ScenarioLine& line, const std::string& path,
                          const std::string& what = "an object");

/// Reads and runs a script file; returns the process exit code (0 passed, 1 failed, 2 unusable).
int run_scenario_file(Game& game, const std::string& file);

}  // namespace app
