/*
 * Plays a scenario script against a running game and reports the first line that goes wrong.
 * run_scenario_file cuts each line into words, looks the first word up in a table of steps and
 * calls the function found; `expect` lines go through a second table keyed by their second word.
 * Steps act through a ScenarioRun, which holds the game, the failure flag and the log mark shared
 * by the log checks. A step reports its own problem through fail or malformed and returns false,
 * which ends the script. Values with blanks or JSON in them are read from the raw line, not from
 * the split words.
 */
#include "app/scenario.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/data/path.h"
#include "engine/data/schema.h"
#include "engine/prefs/prefs.h"

namespace app {

namespace {

// The table is a function-local static, so it exists from the first call. Steps may register from
// other files during static initialisation, where the order between files is not fixed; a plain
// global could still be unconstructed then.
std::map<std::string, StepFn>& steps() {
  static std::map<std::string, StepFn> s;
  return s;
}

// Built on first use for the same reason as steps(). It is keyed by the second word of an `expect`
// line.
std::map<std::string, StepFn>& expectations() {
  static std::map<std::string, StepFn> e;
  return e;
}

/// Splits a line into words; "quoted text" is one word (with \" and \\ escapes).
bool split_words(const std::string& text, std::vector<std::string>& words, std::string& error) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size()) break;
    std::string word;
    if (text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        if (text[i] == '\\' && i + 1 < text.size()) {
          word += text[i + 1];
          i += 2;
        } else if (text[i] == '"') {
          // The word ends at the closing quote even when no blank follows, so "a"b gives the two
          // words a and b. rest_of_line must count words in the same way, or the steps that use it
          // would cut their value in the wrong place.
          closed = true;
          ++i;
          break;
        } else {
          word += text[i++];
        }
      }
      if (!closed) {
        error = "a quoted text is not closed";
        return false;
      }
    } else {
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) word += text[i++];
    }
    // An empty "" is pushed as an empty word, so a step that counts its words can still be given
    // an empty text.
    words.push_back(std::move(word));
  }
  return true;
}

/// The text after the first `skip` words, as written (for JSON values with blanks).
std::string rest_of_line(const std::string& text, size_t skip) {
  // With skip 2, `set A.b [1, 2]` yields `[1, 2]`: two words are stepped over, then the blanks on
  // both sides are trimmed. Quotes around the remaining value are kept, because parse_value needs
  // them to tell a JSON text from a number.
  size_t i = 0;
  for (size_t w = 0; w < skip; ++w) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '"') {
      ++i;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      ++i;
    } else {
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    }
  }
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // A backslash as the last character can carry i past the end, and substr throws for a start
  // beyond the size, hence the test first.
  std::string rest = i < text.size() ? text.substr(i) : std::string();
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
  return rest;
}

/// A value as a script writes it: JSON when it parses (1, 2.5, true, "text", [1, 2]), else a
/// bare text.
nlohmann::json parse_value(const std::string& text) {
  // No text at all becomes JSON null; this is what `call` passes on when the line has no ARG.
  if (text.empty()) return nullptr;
  try {
    return nlohmann::json::parse(text);
  } catch (...) {
    // Only text that JSON refuses lands here, so a bare hello is a text while a bare 5 or true is
    // a number or a flag. To give the text "5" a script must write the quotes.
    return text;
  }
}

/// A value for a message. JSON has no infinity or NaN (dump() writes null), and a script's
/// bare text may hold bytes that are not UTF-8 (dump() throws), so numbers and texts are shown
/// here.
std::string show(const nlohmann::json& j) {
  if (j.is_string()) return "\"" + j.get<std::string>() + "\"";
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    return engine::format("{}", d);  // 90 rather than 90.0
  }
  // Elements go through show again, so an infinity or a stray byte inside a vector is printed as
  // it would be on its own.
  if (j.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < j.size(); ++i) out += (i ? "," : "") + show(j[i]);
    return out + "]";
  }
  // Integers, flags, null and objects end up here. The replace handler substitutes bytes that are
  // not UTF-8, so printing a failure message does not itself throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// The offset of the first byte that is not well-formed UTF-8, or npos.
size_t invalid_utf8_at(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = b(i);
    size_t n = 0;
    // Only the second byte has a range that depends on the lead byte; later ones are checked
    // against 0x80 to 0xBF. ED A0 80, for example, is refused at its second byte, since after ED
    // the limit is 9F.
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the byte after the lead
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // n is the number of bytes that must follow the lead. C0 and C1 are left out of this range
      // because they could only start overlong forms.
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      if (c == 0xE0) lo = 0xA0;  // overlong
      if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      if (c == 0xF0) lo = 0x90;  // overlong
      if (c == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
      return i;
    }
    // A sequence cut off by the end of the text is reported at its lead byte: for E2 82 alone, i
    // is 0 and n is 2, and 0 + 2 reaches the size of 2. This test also keeps the reads below
    // inside the text.
    if (i + n >= text.size()) return i;
    if (b(i + 1) < lo || b(i + 1) > hi) return i;
    for (size_t k = 2; k <= n; ++k)
      if (b(i + k) < 0x80 || b(i + k) > 0xBF) return i;
    i += n + 1;
  }
  return std::string_view::npos;
}

/// Fails the line when a value meant for something other than a text is not UTF-8: such a value
/// can only be a bare text, and no number, flag or vector is written that way.
bool value_is_utf8(ScenarioRun& run, const ScenarioLine& line, const std::string& value, const char* usage) {
  // The offset counts from 0 but the message counts from 1, so a bad first byte is called byte 1.
  // The step is marked as malformed here, and the caller only has to return false.
  const size_t at = invalid_utf8_at(value);
  if (at == std::string_view::npos) return true;
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(value[at]));
  return run.malformed(line, usage,
                       engine::format("the value is not valid UTF-8 (byte {} of the value is {})", at + 1, byte));
}

// A null type counts as not being a text, so the UTF-8 check still applies to it.
bool is_text(const engine::ValueType* type) { return type && type->kind == engine::ValueKind::Text; }

// Sets a lower limit only; extra words pass. Steps whose value may hold blanks rely on that and
// read it with rest_of_line.
bool need(ScenarioRun& run, const ScenarioLine& line, size_t count, const char* usage) {
  if (line.words.size() < count) return run.malformed(line, usage);
  return true;
}

/// A number as written; one past the double range (1e400) is refused, not taken as infinity.
bool parse_number(const std::string& s, double& out) {
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // otherwise be mistaken for one from this call.
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  // ERANGE is also allowed for results too small for a double, so the infinity test is needed to
  // refuse overflow alone. A written "inf" sets no ERANGE and passes.
  if (errno == ERANGE && std::isinf(out)) return false;
  // The whole text must be used up: "3x" stops at x and is refused. The empty text needs its own
  // test, because there the end pointer already stands on the terminator.
  return end && *end == '\0' && !s.empty();
}

/// A finite number (no inf, no nan).
bool parse_finite(const std::string& s, double& out) { return parse_number(s, out) && std::isfinite(out); }

/// A whole number an int holds; 200.7, 2^33 or 1e20 are refused, never cut or wrapped.
bool parse_int(const std::string& s, int32_t& out) {
  // Reading through a double is exact for every 32-bit integer and lets 2e3 stand for 2000. The
  // range test has to come before the cast, which is undefined for a value that does not fit.
  double n = 0;
  if (!parse_finite(s, n) || n != std::floor(n) || n < INT32_MIN || n > INT32_MAX) return false;
  out = static_cast<int32_t>(n);
  return true;
}

/// A number a float holds: within its range (rounding to its largest value at the edge), or an
/// infinity or NaN written as such.
bool parse_float(const std::string& s, float& out) {
  double n = 0;
  if (!parse_number(s, n)) return false;
  // The limit lies halfway between the largest float, 0x1.fffffep+127, and 2^128. Below it a value
  // rounds to a finite float, so 3.4028235e38 is accepted while 3.5e38 is refused.
  if (std::isfinite(n) && std::abs(n) >= 0x1.ffffffp+127) return false;
  out = static_cast<float>(n);
  return true;
}

const char* const kWholeNumber = "expected a whole number from -2147483648 to 2147483647";

// ---- the core steps ------------------------------------------------------------------------

bool step_boot(ScenarioRun& run, const ScenarioLine& line) {
  if (!run.game().start_first_scene()) return run.fail(line, "the first scene of the build list did not load");
  return true;
}

bool step_scene(ScenarioRun& run, const ScenarioLine& line) {
  if (!need(run, line, 2, "scene NAME [level=N] [mode=easy|pro]")) return false;
  // Stays empty unless level= is given, so enter_scene can tell no level from level 0. Likewise
  // mode stays an empty text when it is not named. If an option is repeated, the last one counts.
  std::optional<int> level;
  std::string mode;
  for (size_t i = 2; i < line.words.size(); ++i) {
    const std::string& w = line.words[i];
    int32_t n = 0;
    if (w.rfind("level=", 0) == 0) {
      if (!parse_int(w.substr(6), n))
        return run.malformed(line, "scene NAME [level=N] [mode=easy|pro]",
                             "level=" + w.substr(6) + ": " + kWholeNumber);
      level = n;
    } else if (w.rfind("mode=", 0) == 0 && (w.substr(5) == "easy" || w.substr(5) == "pro")) {
      mode = w.substr(5);
    } else {
      return run.malformed(line, "scene NAME [level=N] [mode=easy|pro]");
    }
  }
  // The menus always leave the clock running (a briefing's pause ends with its level), so a
  // scene entered straight after a paused one starts at time scale 1 too.
  engine::set_time_scale(1);
  if (!run.game().enter_scene(line.words[1], level, mode))
    return run.fail(line, "expected scene '" + line.words[1] + "' to load, it did not");
  return true;
}

bool step_wait(ScenarioRun& run, const ScenarioLine& line) {
  double seconds = 0;
  if (line.words.size() != 2 || !parse_finite(line.words[1], seconds) || seconds < 0)
    return run.malformed(line, "wait SECONDS");
  // The target is an absolute game time, so the wait does not depend on how many frames it takes.
  // `wait 0` runs no frame.
  const double end = run.world().clock().time + seconds;
  const float dt = run.game().options().dt;
  // Game time may be stopped or crawling; give it ten times the real time it would need.
  const long budget = static_cast<long>(std::min(seconds / dt * 10, 1e15)) + 10;
  // With a dt of 0.02, `wait 1` may use 1 / 0.02 * 10 + 10 = 510 frames, enough for a time scale
  // down to about 0.1. At scale 0 the budget runs out and the step fails instead of looping
  // forever. The 1e-9 absorbs rounding in the summed clock, which could otherwise cost one frame
  // more.
  for (long i = 0; i < budget && run.world().clock().time < end - 1e-9; ++i) {
    run.frames(1);
    if (run.failed()) return false;
  }
  if (run.world().clock().time < end - 1e-9)
    return run.fail(line, engine::format("game time did not reach +{} s (time scale {}); use realtime to wait in "
                                         "real time",
                                         seconds, run.world().clock().scale));
  return true;
}

bool step_frames(ScenarioRun& run, const ScenarioLine& line) {
  int32_t n = 0;
  if (line.words.size() != 2 || !parse_int(line.words[1], n) || n < 0)
    return run.malformed(line, "frames N", "N is a whole number from 0 to 2147483647");
  // If the game asks to quit partway, the remaining frames are skipped and the step still passes.
  run.frames(n);
  return !run.failed();
}

bool step_realtime(ScenarioRun& run, const ScenarioLine& line) {
  double seconds = 0;
  if (line.words.size() != 2 || !parse_finite(line.words[1], seconds) || seconds < 0)
    return run.malformed(line, "realtime SECONDS");
  // Measured on the unscaled clock, so this wait also ends while game time is stopped.
  const double end = run.world().clock().unscaled_time + seconds;
  while (run.world().clock().unscaled_time < end - 1e-9 && !run.failed()) {
    // Needed for the loop to end: after a quit request frames() runs nothing, the clock stands
    // still and the target would not be reached.
    if (run.game().quit_requested()) return run.fail(line, "the game quit before that much time had passed");
    run.frames(1);
  }
  return !run.failed();
}

bool step_call(ScenarioRun& run, const ScenarioLine& line) {
  if (!need(run, line, 2, "call PATH.Method [ARG]")) return false;
  std::string head, method;
  if (!engine::split_last(line.words[1], head, method)) return run.malformed(line, "call PATH.Method [ARG]");
  // A reference is followed here, so the path may go through a field that points at the component
  // as well as name it directly.
  engine::PathTarget t = engine::follow_reference(engine::resolve_path(run.world(), head));
  if (!t) return run.fail(line, "the path '" + head + "' does not resolve: " + t.error);
  if (t.kind != engine::PathTarget::Kind::Component)
    return run.fail(line, "'" + head + "' is not a component, so it has no methods");
  const engine::MethodInfo* m = t.component->type().schema->find_method(method);
  if (!m) return run.fail(line, t.component->type().name + " has no method '" + method + "'");
  const std::string arg = rest_of_line(line.text, 2);
  // The value must be UTF-8 unless the method takes no parameters or exactly one text. A lone text
  // parameter may receive raw bytes.
  if (!m->params.empty() && !(m->params.size() == 1 && is_text(m->params[0])) &&
      !value_is_utf8(run, line, arg, "call PATH.Method [ARG]"))
    return false;
  // Marks the log before the call, so the reason given for a failure comes only from lines written
  // since.
  const size_t before = engine::log_count();
  const bool ok = engine::call_method(*t.component, method, parse_value(arg));
  if (!ok) {
    std::string why = "the call failed";
    // There is no break, so the last error logged is the one shown; the general message stays if
    // none was.
    for (const auto& l : engine::log_lines_since(before))
      if (l.level == engine::LogLevel::Error) why = l.text;
    return run.fail(line, why);
  }
  return true;
}

bool step_set(ScenarioRun& run, const ScenarioLine& line) {
  if (!need(run, line, 3, "set PATH VALUE")) return false;
  // Unlike `call`, this does not follow a reference: setting a reference field changes the field
  // itself, not the thing it points to.
  engine::PathTarget t = engine::resolve_path(run.world(), line.words[1]);
  if (!t) return run.fail(line, "the path '" + line.words[1] + "' does not resolve: " + t.error);
  if (t.kind != engine::PathTarget::Kind::Value) return run.fail(line, "'" + line.words[1] + "' is not a value");
  // Taken from the raw line, so `[1, 2, 3]` needs no quotes although split_words made three words
  // of it.
  const std::string value = rest_of_line(line.text, 2);
  if (!is_text(t.type) && !value_is_utf8(run, line, value, "set PATH VALUE")) return false;
  engine::WorldReadContext ctx;
  ctx.file = line.words[1];
  if (!t.write(parse_value(value), ctx)) return run.fail(line, ctx.problems.front().message);
  return true;
}

bool step_teleport(ScenarioRun& run, const ScenarioLine& line) {
  // parse_float lets a written inf or nan through, so finiteness is tested separately. The numbers
  // are read before the path is looked up, so a malformed line is reported as such even when the
  // object is missing too.
  float x, y, z;
  if (line.words.size() != 5 || !parse_float(line.words[2], x) || !parse_float(line.words[3], y) ||
      !parse_float(line.words[4], z) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
    return run.malformed(line, "teleport PATH X Y Z", "X, Y and Z are finite numbers a float holds");
  engine::Object* o = object_at(run, line, line.words[1]);
  if (!o) return false;
  o->transform().set_position({x, y, z});
  return true;
}

bool step_pref(ScenarioRun& run, const ScenarioLine& line) {
  const char* usage = "pref set int|float|text KEY VALUE";
  // Exactly five words are accepted, so a text value with blanks must be quoted. The value comes
  // from the split words, with its quotes already removed.
  if (line.words.size() != 5 || line.words[1] != "set") return run.malformed(line, usage);
  const std::string& type = line.words[2];
  const std::string& key = line.words[3];
  const std::string& value = line.words[4];
  int32_t i = 0;
  float f = 0;
  if (type == "int") {
    // The value is checked before the store is touched, so a malformed line leaves the preference
    // as it was.
    if (!parse_int(value, i)) return run.malformed(line, usage, "'" + value + "': " + kWholeNumber);
    engine::prefs().set_int(key, i);
  } else if (type == "float") {
    if (!parse_float(value, f)) return run.malformed(line, usage, "'" + value + "' is not a number a float holds");
    engine::prefs().set_float(key, f);
  } else if (type == "text") {
    engine::prefs().set_text(key, value);
  } else {
    return run.malformed(line, usage);
  }
  return true;
}

bool expect_pref(ScenarioRun& run, const ScenarioLine& line) {
  const char* usage = "expect pref int|float|text KEY VALUE";
  if (line.words.size() != 5) return run.malformed(line, usage);
  const std::string& type = line.words[2];
  const std::string& key = line.words[3];
  const std::string& value = line.words[4];
  engine::Prefs& p = engine::prefs();
  double n = 0;
  int32_t want = 0;
  if (type == "int") {
    if (!parse_int(value, want)) return run.malformed(line, usage, "'" + value + "': " + kWholeNumber);
    const int32_t actual = p.get_int(key, 0);
    // A missing key reads as the default 0, so expecting 0 passes whether the key is absent or
    // holds 0. Any other expected number gets the clearer message that there is no value. An
    // expected empty text also matches a missing key.
    if (!p.has_key(key) && want != 0) return run.fail(line, "expected " + value + " under \"" + key + "\", found no value");
    if (actual != want)
      return run.fail(line, "expected " + value + " under \"" + key + "\", found " + std::to_string(actual));
  } else if (type == "float" && parse_number(value, n)) {
    const float actual = p.get_float(key, 0);
    if (!engine::values_match(n, actual))
      return run.fail(line, "expected " + value + " under \"" + key + "\", found " + engine::format("{}", actual));
  } else if (type == "text") {
    const std::string actual = p.get_text(key, "");
    if (actual != value) return run.fail(line, "expected \"" + value + "\" under \"" + key + "\", found \"" + actual + "\"");
  } else {
    return run.malformed(line, usage);
  }
  return true;
}

bool expect_active(ScenarioRun& run, const ScenarioLine& line) {
  if (line.words.size() != 4 || (line.words[3] != "true" && line.words[3] != "false"))
    return run.malformed(line, "expect active PATH true|false");
  engine::Object* o = object_at(run, line, line.words[2]);
  if (!o) return false;
  const bool want = line.words[3] == "true";
  // Compares the object's active_self flag, so that is the state the message reports.
  if (o->active_self() != want)
    return run.fail(line, std::string("expected '") + o->name() + "' " + (want ? "active" : "inactive") + ", found " +
                              (o->active_self() ? "active" : "inactive"));
  return true;
}

bool expect_text(ScenarioRun& run, const ScenarioLine& line) {
  if (line.words.size() != 4) return run.malformed(line, "expect text PATH \"TEXT\"");
  engine::PathTarget t = engine::follow_reference(engine::resolve_path(run.world(), line.words[2]));
  if (!t) return run.fail(line, "the path '" + line.words[2] + "' does not resolve: " + t.error);
  nlohmann::json actual;
  if (t.kind == engine::PathTarget::Kind::Value) {
    actual = t.read();
  } else {
    // A component with a "text" field, or the first such component of the object.
    std::vector<engine::Component*> candidates;
    // A path to a component tries that component alone. A path to an object tries its components
    // in order, and the first one whose schema has a "text" field decides, even if a later one
    // would match.
    if (t.kind == engine::PathTarget::Kind::Component) {
      candidates.push_back(t.component);
    } else {
      for (size_t i = 0; i < t.object->component_count(); ++i) candidates.push_back(&t.object->component(i));
    }
    bool found = false;
    for (engine::Component* c : candidates) {
      const engine::Schema* s = c->type().schema;
      if (const engine::FieldInfo* f = s->find_field("text")) {
        // The field is read from the pointer self_of returns, not from the Component pointer
        // itself, because the schema's fields are read relative to that.
        actual = f->read(s->self_of(c));
        found = true;
        break;
      }
    }
    if (!found) return run.fail(line, "'" + line.words[2] + "' shows no text");
  }
  // The comparison is exact, and a value that is not a text fails even if it would print the same:
  // the number 5 does not match "5".
  if (!actual.is_string() || actual.get<std::string>() != line.words[3])
    return run.fail(line, "expected \"" + line.words[3] + "\", found " + show(actual));
  return true;
}

/// True when `at` lies inside a "quoted text" of `text`.
bool inside_quotes(const std::string& text, size_t at) {
  // Walks from the start and flips at each quote. Inside quotes a backslash hides the next
  // character, so \" does not close the text. For `"a ~b"` the blank at offset 2 is inside, and ~b
  // stays part of the value.
  bool inside = false;
  for (size_t i = 0; i < at; ++i) {
    if (inside && text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      inside = !inside;
    }
  }
  return inside;
}

bool expect_field(ScenarioRun& run, const ScenarioLine& line) {
  const char* usage = "expect field PATH VALUE [~TOLERANCE]";
  if (!need(run, line, 4, usage)) return false;
  engine::PathTarget t = engine::resolve_path(run.world(), line.words[2]);
  if (!t) return run.fail(line, "the path '" + line.words[2] + "' does not resolve: " + t.error);
  if (t.kind != engine::PathTarget::Kind::Value) return run.fail(line, "'" + line.words[2] + "' is not a value");
  // The first three words are expect, field and PATH; everything after them is the value with its
  // optional tolerance.
  std::string value = rest_of_line(line.text, 3);
  engine::MatchRule rule;
  rule.meaning = t.meaning;
  // A last word "~0.01", outside quotes, is an absolute tolerance for every number of the value.
  if (const size_t cut = value.find_last_of(" \t");
      cut != std::string::npos && value[cut + 1] == '~' && !inside_quotes(value, cut)) {
    // For `1.5 ~0.01` the cut is at offset 3, so "0.01" is read from offset 5 and the value
    // becomes "1.5". A lone `~0.01` has no blank before it and is taken as the value itself.
    double tolerance = 0;
    if (!parse_finite(value.substr(cut + 2), tolerance) || tolerance < 0)
      return run.malformed(line, usage, "the tolerance is a number from 0 up, such as ~0.01");
    rule.tolerance = tolerance;
    value = rest_of_line(value.substr(0, cut), 0);
  }
  if (!is_text(t.type) && !value_is_utf8(run, line, value, usage)) return false;
  // JSON refuses spellings such as inf or .5, so they arrive as texts. When the field holds a
  // number, the raw value is read again as a number; a quoted "inf" keeps its quotes there, fails
  // to parse and stays a text.
  nlohmann::json expected = parse_value(value);
  const nlohmann::json actual = t.read();
  // JSON has no word for them, so inf, -inf and nan are written bare.
  if (double n = 0; expected.is_string() && actual.is_number() && parse_number(value, n)) expected = n;
  // A negative tolerance means that none was given, so the message mentions one only from 0 up.
  if (!engine::values_match(expected, actual, rule))
    return run.fail(line, "expected " + show(expected) +
                              (rule.tolerance >= 0 ? engine::format(" (within {})", rule.tolerance) : "") + ", found " +
                              show(actual));
  return true;
}

bool expect_log(ScenarioRun& run, const ScenarioLine& line) {
  if (line.words.size() != 3) return run.malformed(line, "expect log \"TEXT\"");
  const auto lines = engine::log_lines_since(run.log_mark);
  // The mark moves on before the search, whatever its outcome. Each check uses up the lines so
  // far: after `expect log "A"`, a following `expect log "B"` finds B only if it was logged after
  // the first check ran.
  run.log_mark = engine::log_count();
  for (const auto& l : lines)
    if (l.text.find(line.words[2]) != std::string::npos) return true;
  std::string last = lines.empty() ? "nothing was logged" : "the last line was \"" + lines.back().text + "\"";
  return run.fail(line, "expected a log line containing \"" + line.words[2] + "\" since the previous expect log; " + last);
}

// Leaves the mark where it is: a later `expect log` still sees every line since the last one.
bool expect_no_log(ScenarioRun& run, const ScenarioLine& line) {
  // Registered under the word "no", so the word "log" is still an argument and has to be checked
  // here.
  if (line.words.size() != 4 || line.words[2] != "log") return run.malformed(line, "expect no log \"TEXT\"");
  for (const auto& l : engine::log_lines_since(run.log_mark))
    if (l.text.find(line.words[3]) != std::string::npos)
      return run.fail(line, "expected no log line containing \"" + line.words[3] +
                                "\" since the previous expect log; found \"" + l.text + "\"");
  return true;
}

bool expect_scene(ScenarioRun& run, const ScenarioLine& line) {
  if (line.words.size() != 3) return run.malformed(line, "expect scene NAME");
  const std::string& actual = run.world().scenes().active_name();
  if (actual != line.words[2]) return run.fail(line, "expected scene '" + line.words[2] + "', found '" + actual + "'");
  return true;
}

bool expect_timescale(ScenarioRun& run, const ScenarioLine& line) {
  double v = 0;
  if (line.words.size() != 3 || !parse_number(line.words[2], v)) return run.malformed(line, "expect timescale VALUE");
  const float actual = run.world().clock().scale;
  if (!engine::values_match(v, actual))
    return run.fail(line, "expected time scale " + line.words[2] + ", found " + engine::format("{}", actual));
  return true;
}

bool step_expect(ScenarioRun& run, const ScenarioLine& line) {
  // The length is tested first because a bare `expect` has no second word. It then takes the same
  // way out as an unknown kind, with a usage line built from the table, so newly registered kinds
  // appear there by themselves.
  auto it = line.words.size() < 2 ? expectations().end() : expectations().find(line.words[1]);
  if (it == expectations().end()) {
    std::string kinds;
    for (const auto& [kind, fn] : expectations()) kinds += (kinds.empty() ? "" : "|") + kind;
    return run.malformed(line, "expect " + kinds + " ...");
  }
  return it->second(run, line);
}

bool step_restart(ScenarioRun& run, const ScenarioLine& line) {
  if (line.words.size() != 1) return run.malformed(line, "restart");
  run.game().restart();
  return true;
}

// The lambda runs during static initialisation, which fills both tables before a script is read.
// Nothing reads the constant itself, hence the attribute. A new step in this file has to be added
// here to be found.
[[maybe_unused]] const bool kRegistered = [] {
  register_step("boot", step_boot);
  register_step("scene", step_scene);
  register_step("wait", step_wait);
  register_step("frames", step_frames);
  register_step("realtime", step_realtime);
  register_step("call", step_call);
  register_step("set", step_set);
  register_step("teleport", step_teleport);
  register_step("pref", step_pref);
  register_step("expect", step_expect);
  register_step("restart", step_restart);
  register_expectation("pref", expect_pref);
  register_expectation("active", expect_active);
  register_expectation("text", expect_text);
  register_expectation("field", expect_field);
  register_expectation("log", expect_log);
  register_expectation("no", expect_no_log);
  register_expectation("scene", expect_scene);
  register_expectation("timescale", expect_timescale);
  return true;
}();

}  // namespace

// Registering a verb again replaces the earlier function without a message. register_expectation
// treats its kinds the same way.
void register_step(const std::string& verb, StepFn step) { steps()[verb] = std::move(step); }

void register_expectation(const std::string& kind, StepFn step) { expectations()[kind] = std::move(step); }

engine::Object* object_at(ScenarioRun& run, const ScenarioLine& line, const std::string& path, const std::string& what) {
  engine::PathTarget t = engine::follow_reference(engine::resolve_path(run.world(), path));
  if (!t) {
    run.fail(line, "the path '" + path + "' does not resolve: " + t.error);
    return nullptr;
  }
  // A plain value has no object to act on. A component's path is accepted as long as the target
  // carries an object, so a step may name either one.
  if (t.kind == engine::PathTarget::Kind::Value || !t.object) {
    run.fail(line, "the path '" + path + "' names a value, not " + what);
    return nullptr;
  }
  return t.object;
}

// Stops early once the game asks to quit, without marking a failure. A loop that waits for a clock
// to advance therefore needs its own way out.
void ScenarioRun::frames(int n) {
  const float dt = game_->options().dt;
  for (int i = 0; i < n && !game_->quit_requested(); ++i) game_->frame(dt);
}

// Returns false each time, so a step can report and leave in one statement with `return
// run.fail(...)`. The flag is not cleared again during the run.
bool ScenarioRun::fail(const ScenarioLine& line, const std::string& message) {
  std::fprintf(stderr, "%s:%d: failed: %s\n  %s\n", line.file.c_str(), line.number, line.text.c_str(), message.c_str());
  failed_ = true;
  return false;
}

// Sets the same flag as fail, so a badly written line also ends the script with exit code 1; code
// 2 is kept for a file that cannot be opened.
bool ScenarioRun::malformed(const ScenarioLine& line, const std::string& usage, const std::string& why) {
  std::fprintf(stderr, "%s:%d: malformed step: %s\n", line.file.c_str(), line.number, line.text.c_str());
  if (!why.empty()) std::fprintf(stderr, "  %s\n", why.c_str());
  std::fprintf(stderr, "  usage: %s\n", usage.c_str());
  failed_ = true;
  return false;
}

int run_scenario_file(Game& game, const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the scenario file\n", file.c_str());
    return 2;
  }
  ScenarioRun run(game);
  // Lines logged before the script starts do not count for its first log check.
  run.log_mark = engine::log_count();
  std::string text;
  int number = 0;
  int executed = 0;
  while (std::getline(in, text)) {
    ++number;
    // getline leaves the carriage return of a file with Windows line ends, and it would otherwise
    // become part of line.text.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    size_t first = text.find_first_not_of(" \t");
    // A # starts a comment only as the first character after the blanks; later in a line it
    // belongs to the step. Skipped lines still count in the line number, but not in the number of
    // steps.
    if (first == std::string::npos || text[first] == '#') continue;
    ScenarioLine line;
    line.file = file;
    line.number = number;
    // Leading blanks are dropped here, so messages show the step without its indentation.
    line.text = text.substr(first);
    std::string error;
    if (!split_words(line.text, line.words, error)) {
      run.malformed(line, error);
      return 1;
    }
    auto it = steps().find(line.words[0]);
    if (it == steps().end()) {
      std::string known;
      for (const auto& [verb, fn] : steps()) known += (known.empty() ? "" : ", ") + verb;
      run.malformed(line, "unknown step '" + line.words[0] + "'; the steps are " + known);
      return 1;
    }
    // A step that throws (a fault of the runner or the engine) ends the run on its line; it
    // must never take the process down without saying where.
    try {
      // The script stops at the first failing step, since later ones would run in a state it did
      // not plan for. The step has already printed its reason, so nothing is added here.
      if (!it->second(run, line)) return 1;
    } catch (const std::exception& e) {
      run.fail(line, std::string("the step stopped on an error: ") + e.what());
      return 1;
    }
    ++executed;
  }
  std::fprintf(stderr, "%s: passed (%d steps)\n", file.c_str(), executed);
  return 0;
}

}  // namespace app
