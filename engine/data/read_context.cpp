/*
 * Collects problems while JSON values are read and turns the nesting of the reader into a JSON
 * path. Segments pushed and popped during reading are joined behind `base_path` whenever a problem
 * is recorded, and an equal problem is recorded once per context.
 */
#include "engine/data/read_context.h"

#include "engine/core/world.h"

namespace engine {

std::string Problem::text() const {
  std::string out = file;
  if (!path.empty()) out += ": " + path;
  out += ": " + message;
  return out;
}

std::optional<nlohmann::json> ReadContext::named_value(std::string_view section, std::string_view name,
                                                      std::string& why) {
  why = "no " + std::string(section) + " are known here, so '" + std::string(name) + "' cannot be found";
  return std::nullopt;
}

void ReadContext::error(std::string message) {
  Problem p{file, path(), std::move(message)};
  // A prefab placed a thousand times says what is wrong with it once.
  if (!reported_.insert(p.text()).second) return;
  problems.push_back(std::move(p));
}
void ReadContext::push(std::string_view segment) { segments_.emplace_back(segment); }
void ReadContext::push(size_t index) { segments_.push_back(std::to_string(index)); }
void ReadContext::pop() {
  if (!segments_.empty()) segments_.pop_back();
}

std::string ReadContext::path() const {
  std::string p = base_path;
  for (const auto& s : segments_) p += "/" + s;
  return p.empty() ? "/" : p;
}

Object* WorldReadContext::object_by_id(std::string_view id) {
  return World::has_current() ? World::current().find_by_file_id(id) : nullptr;
}

const BuildConfig* WorldReadContext::build() const {
  return World::has_current() ? &World::current().build() : nullptr;
}

ApplyingContext::ApplyingContext(ReadContext& outer) : outer_(outer) {
  file = outer.file;
  // path() writes the document root as "/". Kept as a prefix, it would turn "/color" into
  // "//color", so the root becomes an empty string here.
  const std::string p = outer.path();
  base_path = p == "/" ? "" : p;
}

ApplyingContext::~ApplyingContext() {
  // These problems already carry full paths through `base_path`; error() would put the outer path
  // on them.
  for (auto& p : problems) outer_.problems.push_back(std::move(p));
}

}  // namespace engine
