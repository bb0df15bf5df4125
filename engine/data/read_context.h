#pragma once
/// What a value needs while it is read from JSON (a scene file, a scenario line, a button
/// argument): reference resolution, layer names, and a place to report problems with the file
/// name and the JSON path of the value.

#include <optional>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class Component;
struct ComponentType;
struct BuildConfig;

struct Problem {
  std::string file;
  std::string path;  ///< JSON pointer of the value ("/objects/2/components/0/Levels")
  std::string message;
  std::string text() const;
};

class ReadContext {
 public:
  virtual ~ReadContext() = default;
  /// The object with file id `id` ("#id" without the '#'), or nullptr.
  virtual Object* object_by_id(std::string_view id) = 0;
  /// Layer names for masks and layer fields; may be null (then only numbers are accepted).
  virtual const BuildConfig* build() const { return nullptr; }
  /// False while only checking: references are resolved but nothing else is touched.
  virtual bool applying() const { return true; }
  /// The definition called `name` in a named record section ("materials"), with its base
  /// already applied; nullopt, with the reason in `why`, when there is none.
  virtual std::optional<nlohmann::json> named_value(std::string_view section, std::string_view name,
                                                    std::string& why);

  /// Adds a problem at the current path (once: the same problem again is dropped).
  void error(std::string message);
  void push(std::string_view segment);
  void push(size_t index);
  void pop();
  std::string path() const;
  /// Takes the current segments away (to report from another file for a while).
  std::vector<std::string> take_segments() { return std::exchange(segments_, {}); }
  void restore_segments(std::vector<std::string> segments) { segments_ = std::move(segments); }

  std::string file;
  /// Prepended to the path (the place of a value whose path was saved for later).
  std::string base_path;
  std::vector<Problem> problems;

 private:
  std::vector<std::string> segments_;
  std::set<std::string> reported_;
};

/// RAII path segment.
class PathScope {
 public:
  template <class S>
  PathScope(ReadContext& ctx, S segment) : ctx_(ctx) { ctx_.push(segment); }
  ~PathScope() { ctx_.pop(); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  ReadContext& ctx_;
};

/// A context that resolves `#id` among the loaded objects of the running world.
class WorldReadContext final : public ReadContext {
 public:
  Object* object_by_id(std::string_view id) override;
  const BuildConfig* build() const override;
};

/// Reads values even while a scene is only being checked, so a section's values are checked
/// (and defined for what names them) too; its problems land in the outer context, under the
/// outer context's current path.
class ApplyingContext final : public ReadContext {
 public:
  explicit ApplyingContext(ReadContext& outer);
  ~ApplyingContext() override;
  ApplyingContext(const ApplyingContext&) = delete;
  ApplyingContext& operator=(const ApplyingContext&) = delete;
  Object* object_by_id(std::string_view id) override { return outer_.object_by_id(id); }
  const BuildConfig* build() const override { return outer_.build(); }

 private:
  ReadContext& outer_;
};

}  // namespace engine
