#pragma once
/// Paths into the running world, as scenario scripts write them:
///   Canvas/LevelFailed                    an object by names from a scene root
///   #game_controller                      an object by its file id
///   #closet.hinge.Probe.label             ids may hold dots: the longest id that exists
///   LevelManager                          the only component of that type in the loaded scenes
///   LevelManager.Levels[2].isTimeBased    fields, array elements, nested records
///   LevelManager.Game_Elements.Timer_txt  a reference field: continues at its target
///   Canvas/Timer.Text.text                after an object, `.Type` picks one of its components
///   Furniture/Door.euler                  after an object, its pose (read only): position,
///                                         local_position, rotation, local_rotation, euler,
///                                         local_euler, scale, local_scale
/// Every failure says which step of the path did not resolve.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/data/read_context.h"

namespace engine {

class World;
class Object;
class Component;
class ValueType;
struct FieldInfo;

/// What a value's numbers mean, for comparisons that must see past how they are written.
enum class NumberMeaning {
  Plain,
  Degrees,     ///< angles: 360 apart are the same angle
  Quaternion,  ///< [x, y, z, w]: q and -q are the same rotation
};

/// How `values_match` compares numbers.
struct MatchRule {
  double tolerance = -1;  ///< absolute, for each number; below 0, within a relative 1e-6
  NumberMeaning meaning = NumberMeaning::Plain;
};

struct PathTarget {
  enum class Kind { None, Object, Component, Value };
  Kind kind = Kind::None;
  Object* object = nullptr;        ///< the object (Object), or the owner of the component
  Component* component = nullptr;  ///< the component (Component), or the one holding the value
  // A value: either a field of an owner, or an element at an address.
  void* owner = nullptr;
  const FieldInfo* field = nullptr;
  void* address = nullptr;
  const ValueType* type = nullptr;
  /// A pose value of `object` (`.position`, `.euler`, ...): computed on read, never written.
  nlohmann::json (*pose)(const Object&) = nullptr;
  /// What the value's numbers mean (angles of a rotation field or of `.euler`, a quaternion).
  NumberMeaning meaning = NumberMeaning::Plain;
  std::string error;  ///< why the path did not resolve ("" on success)

  explicit operator bool() const { return error.empty() && kind != Kind::None; }
  /// The value as JSON (values only).
  nlohmann::json read() const;
  /// Writes a value; problems go to `ctx`.
  bool write(const nlohmann::json& value, ReadContext& ctx) const;
};

/// Resolves a path in the loaded scenes of `world`.
PathTarget resolve_path(World& world, std::string_view path);

/// When `t` is a reference value, the object or component it points at; otherwise `t` itself.
PathTarget follow_reference(const PathTarget& t);

/// Splits "A.B.Method" into the path "A.B" and the last name "Method".
bool split_last(std::string_view path, std::string& head, std::string& last);

/// Compares two JSON values the way scenario expectations do: numbers within `rule` (by
/// default a relative 1e-6), infinities and NaN exactly (NaN matches NaN), everything else
/// exactly.
bool values_match(const nlohmann::json& expected, const nlohmann::json& actual, const MatchRule& rule = {});

}  // namespace engine
