/*
 * Turns the text of a build file into a BuildConfig and answers lookups on it. Parsing collects as
 * many errors as it can and then gives either a complete config or none. The typed setting readers
 * share one path walk and differ only in the type they accept: a missing value falls back
 * silently, a value of the wrong type falls back with an error line.
 */
#include "engine/core/build_config.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include <fstream>
#include <sstream>

namespace engine {

int BuildConfig::layer_index(std::string_view name) const {
  // Unnamed slots hold empty strings, so they are skipped; otherwise an empty name would match the
  // first unused layer. With duplicate names the lowest index wins.
  for (int i = 0; i < kLayerCount; ++i)
    if (!layers[static_cast<size_t>(i)].empty() && layers[static_cast<size_t>(i)] == name) return i;
  return -1;
}

uint32_t BuildConfig::default_layers() const {
  const int ignore = layer_index("Ignore Raycast");
  // With the layer at index 2 the mask is ~(1u << 2) = 0xfffffffb; without such a layer every bit
  // stays set.
  return ignore < 0 ? 0xffffffffu : ~(1u << ignore);
}

// Walks the settings tree one key per dotted part: "ads.interstitial_id" looks up "ads", then
// "interstitial_id" inside it. The result points into `settings`, so it must not be kept across a
// change to that tree.
const nlohmann::json* BuildConfig::setting(std::string_view path) const {
  const nlohmann::json* node = &settings;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t dot = path.find('.', start);
    const std::string key(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    // A path that goes on below a text, number or array counts as missing, not as a wrong type.
    if (!node->is_object()) return nullptr;
    auto it = node->find(key);
    if (it == node->end()) return nullptr;
    node = &*it;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return node;
}

namespace {
// A setting of the wrong type is a fault of the build file: say which, and what is used.
void report_wrong_type(const BuildConfig& build, std::string_view path, const nlohmann::json& found,
                       const char* expected, const std::string& used) {
  // The replace handler matters here: by default dump throws on invalid UTF-8, and reporting a bad
  // value must not itself fail.
  log_error("{}: settings.{}: expected {}, found {}; using {}", build.file, path, expected,
            found.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), used);
}
}  // namespace

std::string BuildConfig::setting_text(std::string_view path, std::string_view fallback) const {
  const auto* v = setting(path);
  if (!v) return std::string(fallback);
  if (v->is_string()) return v->get<std::string>();
  report_wrong_type(*this, path, *v, "a text", nlohmann::json(fallback).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  return std::string(fallback);
}
bool BuildConfig::setting_bool(std::string_view path, bool fallback) const {
  const auto* v = setting(path);
  if (!v) return fallback;
  if (v->is_boolean()) return v->get<bool>();
  report_wrong_type(*this, path, *v, "true or false", fallback ? "true" : "false");
  return fallback;
}
double BuildConfig::setting_number(std::string_view path, double fallback) const {
  const auto* v = setting(path);
  if (!v) return fallback;
  if (v->is_number()) return v->get<double>();
  report_wrong_type(*this, path, *v, "a number", nlohmann::json(fallback).dump());
  return fallback;
}

std::optional<BuildConfig> parse_build_config(std::string_view text, std::string_view file,
                                              std::vector<std::string>& errors) {
  nlohmann::json j;
  try {
    // The arguments after the text mean no callback, throw on errors, and accept comments in the
    // JSON.
    j = nlohmann::json::parse(text, nullptr, true, true);
  } catch (const nlohmann::json::exception& e) {
    // Also a number past the double range ("1e999"), which is refused as out of range.
    errors.push_back(engine::format("{}: not valid JSON: {}", file, e.what()));
    return std::nullopt;
  }
  if (!j.is_object()) {
    errors.push_back(engine::format("{}: /: expected an object", file));
    return std::nullopt;
  }
  BuildConfig c;
  c.file = std::string(file);
  // The caller's list may already hold errors from elsewhere, so success is judged by whether this
  // call added more.
  const size_t errors_before = errors.size();
  // A missing key leaves the struct's default in place; only a value of the wrong type is an
  // error.
  auto text_field = [&](const char* key, std::string& out) {
    if (!j.contains(key)) return;
    if (j[key].is_string())
      out = j[key].get<std::string>();
    else
      errors.push_back(engine::format("{}: /{}: expected a text", file, key));
  };
  text_field("product_name", c.product_name);
  text_field("application_id", c.application_id);
  if (!j.contains("scenes") || !j["scenes"].is_array()) {
    errors.push_back(engine::format("{}: /scenes: expected an array of scenes", file));
  } else {
    const auto& list = j["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& s = list[i];
      if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
          !s["file"].is_string()) {
        errors.push_back(engine::format("{}: /scenes/{}: expected {{\"name\": text, \"file\": text}}", file, i));
        // A bad entry is skipped but the scan goes on, so one run reports every bad scene by its
        // index.
        continue;
      }
      c.scenes.push_back({s["name"].get<std::string>(), s["file"].get<std::string>()});
    }
  }
  if (j.contains("layers")) {
    const auto& layers = j["layers"];
    // The size limit is what keeps c.layers[i] below inside its fixed array of kLayerCount names.
    if (!layers.is_array() || layers.size() > kLayerCount) {
      errors.push_back(engine::format("{}: /layers: expected an array of at most {} names", file, kLayerCount));
    } else {
      for (size_t i = 0; i < layers.size(); ++i) {
        if (!layers[i].is_string())
          errors.push_back(engine::format("{}: /layers/{}: expected a text", file, i));
        else
          c.layers[i] = layers[i].get<std::string>();
      }
    }
  } else {
    // Only a file without "layers" gets this name; a file that lists layers must name index 0
    // itself.
    c.layers[0] = "Default";
  }
  if (j.contains("settings")) {
    if (j["settings"].is_object())
      c.settings = j["settings"];
    else
      errors.push_back(engine::format("{}: /settings: expected an object", file));
  }
  // Any error drops the whole config, including the parts that parsed well.
  if (errors.size() != errors_before) return std::nullopt;
  return c;
}

std::optional<std::string> read_text_file(const std::string& path) {
  // Binary mode keeps the bytes as they are, with no line ending translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file gives an empty string, not nullopt.
  return ss.str();
}

}  // namespace engine
