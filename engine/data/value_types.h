/*
 * Gives each supported C++ type one shared ValueType object that converts a value behind a void
 * pointer to and from JSON. `value_type_of` chooses the array, record or leaf class at compile
 * time; arrays and records pass their parts on to the value types of those parts, and leaves hand
 * over to a `Codec`. A leaf is read into a copy and stored only if it fits and `ctx.applying()` is
 * true, so the same call can also just check the input. The pointer must refer to a value of
 * exactly the type the object was made for, because nothing verifies the cast.
 */
#pragma once
/// Value types of reflected fields and method parameters: how a value of each C++ type is read
/// from JSON, written to JSON, and walked into (arrays, records, references). Include
/// engine/data/schema.h rather than this header.
///
/// Supported: bool, int, float, double, std::string, Vec2/3/4, Quat (Euler degrees), Color,
/// LayerMask, Key, enums with `morwick_enum_names`, Ref<Object>, Ref<Component types>,
/// AssetRef<A>, std::vector and std::deque of any of these, and records with a `describe`.

#include <cmath>
#include <deque>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/asset.h"
#include "engine/core/component_type.h"
#include "engine/core/key.h"
#include "engine/core/layer.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/data/read_context.h"

/// Names of an enum's values 0..n-1, found by argument-dependent lookup:
///   MORWICK_ENUM_NAMES(LoopType, "None", "Loop", "PingPong")
/// placed in the enum's own namespace.
#define MORWICK_ENUM_NAMES(E, ...)                                       \
  inline std::span<const char* const> morwick_enum_names(E) {            \
    static constexpr const char* names[] = {__VA_ARGS__};                \
    return names;                                                        \
  }

namespace engine {

class Object;
class Component;
// Declared only: schema.h includes this header, so including it here would make a cycle.
class Schema;
template <class T>
class SchemaBuilder;
template <class T>
const ComponentType& component_type_of();

// Lets code that walks values branch without knowing the C++ type. Different types may share a
// kind: integers of every width are Int, float and double are both Float.
enum class ValueKind {
  Bool, Int, Float, Text, Vector2, Vector3, Vector4, Rotation, Colour, Enum, Mask, KeyName,
  ObjectRef, ComponentRef, Asset, Array, Record
};

// Holds no value itself, only the knowledge of how to handle one, so a single const object serves
// all values of a type. The virtuals for arrays, records and references return null or 0 by
// default; callers ask `element()` or `record()` and take null to mean that the value is not of
// that sort.
class ValueType {
 public:
  ValueType(ValueKind value_kind, std::string type_name) : kind(value_kind), name(std::move(type_name)) {}
  virtual ~ValueType() = default;

  ValueKind kind;
  /// What the type is called in messages ("int", "array of Level_Data", "Text reference").
  virtual std::string type_name() const { return name; }

  virtual nlohmann::json to_json(const void* value) const = 0;
  /// Reads `j` into `value`; on a mismatch reports the problem in `ctx` and returns false,
  /// leaving `value` as it was.
  virtual bool from_json(void* value, const nlohmann::json& j, ReadContext& ctx) const = 0;

  // Arrays
  virtual const ValueType* element() const { return nullptr; }
  // The bound for `at`; both make sense only where `element()` is not null.
  virtual size_t size(const void*) const { return 0; }
  virtual void* at(void*, size_t) const { return nullptr; }
  /// Adds the elements of the array `j` at the end (arrays only; others report a problem).
  virtual bool append_json(void* value, const nlohmann::json& j, ReadContext& ctx) const;
  // Records
  virtual const Schema* record() const { return nullptr; }
  // References
  virtual Tracked* target(const void*) const { return nullptr; }
  // Null for other kinds, but also for a reference that accepts any component, so test `kind` to
  // tell whether a value is a reference.
  virtual const ComponentType* component() const { return nullptr; }

 protected:
  // Empty for component references, whose name is made on request; messages should use
  // `type_name()`.
  std::string name;
};

// Declared ahead of its definition because the array class below calls it for its elements.
template <class V>
const ValueType& value_type_of();

namespace detail {

std::string json_kind(const nlohmann::json& j);
bool read_floats(const nlohmann::json& j, float* out, size_t n, ReadContext& ctx, const char* what);
nlohmann::json ref_to_json(const Object* o, const ComponentType* type);
// Callers must look at `ok`, since a null result may be a valid empty reference.
Object* resolve_object(const nlohmann::json& j, ReadContext& ctx, bool& ok);
Component* find_component(Object& o, const ComponentType& type);
const ComponentType* component_type_named(std::string_view name);
bool read_layer_mask(const nlohmann::json& j, LayerMask& out, ReadContext& ctx);
nlohmann::json layer_mask_to_json(LayerMask m);

// Components may have a `describe` too, but are left out here: a field refers to them through a
// Ref and does not hold them by value.
template <class T>
concept Record = requires(SchemaBuilder<T>& b) { T::describe(b); } && !std::is_base_of_v<Component, T>;

// Each specialisation provides `kind`, `name()`, `to` and `from`. `from` must report a problem and
// leave `v` alone when it returns false. The primary template has no body, so a field of an
// unsupported type fails to compile.
template <class V>
struct Codec;  // one specialisation per supported type, below

template <>
struct Codec<bool> {
  static constexpr ValueKind kind = ValueKind::Bool;
  static std::string name() { return "bool"; }
  static nlohmann::json to(const bool& v) { return v; }
  // Strict: the numbers 0 and 1 are not taken as booleans.
  static bool from(bool& v, const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_boolean()) {
      ctx.error("expected true or false, found " + json_kind(j));
      return false;
    }
    v = j.get<bool>();
    return true;
  }
};

// One codec for all integer widths, with the limits taken from `I`: an unsigned 8-bit field
// accepts 0 to 255. Messages call each of them "int".
template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct Codec<I> {
  static constexpr ValueKind kind = ValueKind::Int;
  static std::string name() { return "int"; }
  static nlohmann::json to(const I& v) { return v; }
  static bool from(I& v, const nlohmann::json& j, ReadContext& ctx) {
    // Range-checked before the cast: an out-of-range conversion is undefined, and in practice
    // turns 1e20 into the most negative int.
    constexpr I lo = std::numeric_limits<I>::min();
    constexpr I hi = std::numeric_limits<I>::max();
    bool in_range = false;
    // Must come before the next test, because nlohmann's `is_number_integer()` is true for
    // unsigned numbers as well, and one above the signed 64-bit maximum would not survive
    // `get<long long>()`.
    if (j.is_number_unsigned()) {
      in_range = j.get<unsigned long long>() <= static_cast<unsigned long long>(hi);
    } else if (j.is_number_integer()) {
      const long long n = j.get<long long>();
      // For an unsigned target the sign is tested before the cast; -1 cast to unsigned long long
      // would equal the upper limit of a 64-bit field and pass.
      in_range = std::is_signed_v<I> ? n >= static_cast<long long>(lo) && n <= static_cast<long long>(hi)
                                     : n >= 0 && static_cast<unsigned long long>(n) <= static_cast<unsigned long long>(hi);
    } else if (j.is_number_float()) {
      const double d = j.get<double>();
      // 2.0 is accepted as 2, while 2.5 is refused. NaN differs from its own floor and is refused
      // here too.
      if (std::floor(d) != d) {
        ctx.error("expected a whole number, found " + json_kind(j));
        return false;
      }
      // hi + 1 is a power of two, so the comparison is exact in double.
      in_range = d >= static_cast<double>(lo) && d < static_cast<double>(hi) + 1.0;
    } else {
      ctx.error("expected a whole number, found " + json_kind(j));
      return false;
    }
    if (!in_range) {
      ctx.error("the number " + j.dump() + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
      return false;
    }
    // The range has been checked by now, so neither conversion can overflow.
    v = j.is_number_float() ? static_cast<I>(j.get<double>()) : j.get<I>();
    return true;
  }
};

// Whole numbers are accepted as well: `is_number()` covers the integer forms, so "speed": 2 fits a
// float field.
template <class F>
  requires std::is_floating_point_v<F>
struct Codec<F> {
  static constexpr ValueKind kind = ValueKind::Float;
  static std::string name() { return "float"; }
  static nlohmann::json to(const F& v) { return v; }
  static bool from(F& v, const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_number()) {
      ctx.error("expected a number, found " + json_kind(j));
      return false;
    }
    const double d = j.get<double>();
    // For a float, 1e39 is refused, as the largest float is about 3.4e38. For a double no finite
    // value can exceed the limit. Infinity and NaN pass this test and are stored as they are.
    if (std::isfinite(d) && std::abs(d) > static_cast<double>(std::numeric_limits<F>::max())) {
      ctx.error("the number " + j.dump() + " is out of range for a float");
      return false;
    }
    v = static_cast<F>(d);
    return true;
  }
};

template <>
struct Codec<std::string> {
  static constexpr ValueKind kind = ValueKind::Text;
  static std::string name() { return "text"; }
  static nlohmann::json to(const std::string& v) { return v; }
  static bool from(std::string& v, const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_string()) {
      ctx.error("expected a text, found " + json_kind(j));
      return false;
    }
    v = j.get<std::string>();
    return true;
  }
};

// Shared by Vec2, Vec3 and Vec4, which differ only in length and kind. The JSON must be an array
// of exactly N numbers; missing components are not filled in.
template <int N, ValueKind K>
struct VecCodec {
  using V = glm::vec<N, float, glm::defaultp>;
  static constexpr ValueKind kind = K;
  static std::string name() { return "vec" + std::to_string(N); }
  static nlohmann::json to(const V& v) {
    nlohmann::json a = nlohmann::json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
  static bool from(V& v, const nlohmann::json& j, ReadContext& ctx) {
    // Scratch space, since `read_floats` may fail after writing some elements and `v` must then
    // stay as it was.
    float f[N];
    // The string from `name()` is a temporary, but it lives until the call has returned, which is
    // as long as the pointer is used.
    if (!read_floats(j, f, N, ctx, name().c_str())) return false;
    for (int i = 0; i < N; ++i) v[i] = f[i];
    return true;
  }
};
template <>
struct Codec<Vec2> : VecCodec<2, ValueKind::Vector2> {};
template <>
struct Codec<Vec3> : VecCodec<3, ValueKind::Vector3> {};
template <>
struct Codec<Vec4> : VecCodec<4, ValueKind::Vector4> {};

// In JSON a rotation is three Euler angles, not the four quaternion numbers. Several sets of
// angles describe the same rotation, so the angles written may differ from those once read.
template <>
struct Codec<Quat> {
  static constexpr ValueKind kind = ValueKind::Rotation;
  static std::string name() { return "rotation"; }
  static nlohmann::json to(const Quat& q) { return Codec<Vec3>::to(euler_from_quat(q)); }
  static bool from(Quat& q, const nlohmann::json& j, ReadContext& ctx) {
    Vec3 e;
    if (!Codec<Vec3>::from(e, j, ctx)) return false;
    q = quat_from_euler(e);
    return true;
  }
};

template <>
struct Codec<Color> {
  static constexpr ValueKind kind = ValueKind::Colour;
  static std::string name() { return "colour"; }
  // Four numbers are written even if the colour was read from "#rrggbb" or from three numbers;
  // `from` accepts this form too.
  static nlohmann::json to(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }
  static bool from(Color& c, const nlohmann::json& j, ReadContext& ctx);
};

template <>
struct Codec<LayerMask> {
  static constexpr ValueKind kind = ValueKind::Mask;
  static std::string name() { return "layer mask"; }
  static nlohmann::json to(const LayerMask& m) { return layer_mask_to_json(m); }
  static bool from(LayerMask& m, const nlohmann::json& j, ReadContext& ctx) { return read_layer_mask(j, m, ctx); }
};

template <>
struct Codec<Key> {
  static constexpr ValueKind kind = ValueKind::KeyName;
  static std::string name() { return "key"; }
  static nlohmann::json to(const Key& k) { return std::string(key_name(k)); }
  static bool from(Key& k, const nlohmann::json& j, ReadContext& ctx) {
    if (j.is_string()) {
      // An unknown name and a value that is not text get different messages; in both cases `k` is
      // left as it was.
      if (auto key = key_from_name(j.get<std::string>())) {
        k = *key;
        return true;
      }
      ctx.error("unknown key '" + j.get<std::string>() + "'");
      return false;
    }
    ctx.error("expected a key name, found " + json_kind(j));
    return false;
  }
};

// An enum for which no `morwick_enum_names` is found does not satisfy this, has no Codec, and so
// cannot be a reflected field.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { morwick_enum_names(e); };

// The position of a name is the enum's value, so the values must run from 0 without gaps and in
// the order of the names. With the names None, Loop and PingPong, both "PingPong" and 2 read as
// value 2, and 3 is refused. `E{}` only selects the right overload; its value is not used.
template <NamedEnum E>
struct Codec<E> {
  static constexpr ValueKind kind = ValueKind::Enum;
  // Doubles as the list of choices in messages: "one of None Loop PingPong".
  static std::string name() {
    std::string n = "one of";
    for (const char* s : morwick_enum_names(E{})) n += std::string(" ") + s;
    return n;
  }
  static nlohmann::json to(const E& e) {
    const auto names = morwick_enum_names(E{});
    const auto i = static_cast<size_t>(e);
    // A value outside the names is written as its number instead of indexing past the end. A
    // negative one turns into a very large size_t and takes the same way.
    return i < names.size() ? nlohmann::json(names[i]) : nlohmann::json(static_cast<int>(e));
  }
  static bool from(E& e, const nlohmann::json& j, ReadContext& ctx) {
    const auto names = morwick_enum_names(E{});
    if (j.is_string()) {
      for (size_t i = 0; i < names.size(); ++i)
        if (j.get<std::string>() == names[i]) {
          e = static_cast<E>(i);
          return true;
        }
    } else if (j.is_number_integer()) {
      const auto i = j.get<long long>();
      // The sign is tested first, as a negative number cast to size_t would become a large
      // positive one.
      if (i >= 0 && static_cast<size_t>(i) < names.size()) {
        e = static_cast<E>(i);
        return true;
      }
    }
    ctx.error("expected " + name() + ", found " + j.dump());
    return false;
  }
};

/// Any JSON value, kept as it is (a button binding's argument).
template <>
struct Codec<nlohmann::json> {
  // There is no kind for free JSON, so code that branches on the kind sees Text even when the
  // value is a number or an object.
  static constexpr ValueKind kind = ValueKind::Text;
  static std::string name() { return "any value"; }
  static nlohmann::json to(const nlohmann::json& v) { return v; }
  static bool from(nlohmann::json& v, const nlohmann::json& j, ReadContext&) {
    v = j;
    return true;
  }
};

template <>
struct Codec<Ref<Object>> {
  static constexpr ValueKind kind = ValueKind::ObjectRef;
  static std::string name() { return "object reference"; }
  static nlohmann::json to(const Ref<Object>& r);
  static bool from(Ref<Object>& r, const nlohmann::json& j, ReadContext& ctx);
};

/// The registry entry of a component type without touching `component_type_of`'s static, so
/// types whose schemas refer to each other can be built in any order.
template <class C>
const ComponentType& registered_type();

// `want` is the type the field needs, or null if it takes any component; in that case the
// reference has to name the type.
bool read_component_ref(const nlohmann::json& j, ReadContext& ctx, const ComponentType* want, Component*& out);

template <class C>
  requires std::is_base_of_v<Component, C>
struct Codec<Ref<C>> {
  static constexpr ValueKind kind = ValueKind::ComponentRef;
  static std::string name() { return {}; }  // filled in lazily: see LeafValueType::type_name
  // Defined at the end of schema.h, because it needs the full Component class.
  static nlohmann::json to(const Ref<C>& r);
  static bool from(Ref<C>& r, const nlohmann::json& j, ReadContext& ctx) {
    Component* c = nullptr;
    // Ref<Component> accepts a component of any type.
    const ComponentType* want = nullptr;
    if constexpr (!std::is_same_v<C, Component>) want = &registered_type<C>();
    if (!read_component_ref(j, ctx, want, c)) return false;
    // The cast relies on `read_component_ref` having tested the component against `want`. An empty
    // reference arrives as null and clears `r`.
    r = static_cast<C*>(c);
    return true;
  }
};

bool read_asset_name(const nlohmann::json& j, ReadContext& ctx, std::string_view kind, bool exists,
                     std::string& out);

// Only the name is stored. The asset is looked up while reading to catch unknown names, and the
// result of that lookup is not kept.
template <class A>
struct Codec<AssetRef<A>> {
  static constexpr ValueKind kind = ValueKind::Asset;
  static std::string name() { return std::string(A::kAssetKind); }
  // An empty name is written as null, which reads back as an empty name.
  static nlohmann::json to(const AssetRef<A>& a) { return a.name.empty() ? nlohmann::json(nullptr) : nlohmann::json(a.name); }
  static bool from(AssetRef<A>& a, const nlohmann::json& j, ReadContext& ctx) {
    std::string n;
    // `is_string()` has to come first, since `get<std::string>()` throws for other kinds. An empty
    // text counts as existing, so "" clears the field without a lookup.
    const bool exists = j.is_string() && (j.get<std::string>().empty() || A::find_asset(j.get<std::string>()) != nullptr);
    if (!read_asset_name(j, ctx, A::kAssetKind, exists, n)) return false;
    a.name = std::move(n);
    return true;
  }
};

}  // namespace detail

/// The value type of a leaf (non-array, non-record) C++ type.
template <class V>
class LeafValueType final : public ValueType {
 public:
  LeafValueType() : ValueType(detail::Codec<V>::kind, detail::Codec<V>::name()) {}
  // The name of a component type is fetched at each call and not in the constructor, so that
  // creating this object does not require the component type to be registered yet.
  std::string type_name() const override {
    if constexpr (detail::Codec<V>::kind == ValueKind::ComponentRef) {
      if constexpr (std::is_same_v<typename V::element_type, Component>) {
        return "component reference";
      } else {
        return detail::registered_type<typename V::element_type>().name + " reference";
      }
    } else {
      return name;
    }
  }
  nlohmann::json to_json(const void* v) const override { return detail::Codec<V>::to(*static_cast<const V*>(v)); }
  bool from_json(void* v, const nlohmann::json& j, ReadContext& ctx) const override {
    // The codec works on a copy, so a failed read or a check without applying leaves the real
    // value alone, and codecs need not ask `applying()` themselves. Problems are reported either
    // way.
    V tmp = *static_cast<V*>(v);
    if (!detail::Codec<V>::from(tmp, j, ctx)) return false;
    if (ctx.applying()) *static_cast<V*>(v) = std::move(tmp);
    return true;
  }
  // What the reference points to now, or null if it is empty. `kind` tells an empty reference from
  // a value that is none.
  Tracked* target(const void* v) const override {
    if constexpr (detail::Codec<V>::kind == ValueKind::ObjectRef || detail::Codec<V>::kind == ValueKind::ComponentRef) {
      return static_cast<const V*>(v)->get();
    } else {
      return nullptr;
    }
  }
  const ComponentType* component() const override {
    if constexpr (detail::Codec<V>::kind == ValueKind::ComponentRef) {
      // Ref<Component> has no single type to name, so it answers null like a value that is not a
      // component reference.
      if constexpr (!std::is_same_v<typename V::element_type, Component>) {
        return &detail::registered_type<typename V::element_type>();
      } else {
        return nullptr;
      }
    } else {
      return nullptr;
    }
  }
};

/// std::vector<E> and std::deque<E>.
template <class Container>
class ArrayValueType final : public ValueType {
 public:
  using E = typename Container::value_type;
  // Takes a fixed name and leaves the element type alone until a method needs it, so making an
  // array type does not start building the types inside it.
  ArrayValueType() : ValueType(ValueKind::Array, "array") {}
  std::string type_name() const override { return "array of " + value_type_of<E>().type_name(); }
  const ValueType* element() const override { return &value_type_of<E>(); }
  size_t size(const void* v) const override { return static_cast<const Container*>(v)->size(); }
  // No bounds check: `i` must be below `size(v)`. The pointer leads into the container and is void
  // once elements are added or the array is replaced.
  void* at(void* v, size_t i) const override { return &(*static_cast<Container*>(v))[i]; }
  nlohmann::json to_json(const void* v) const override {
    nlohmann::json a = nlohmann::json::array();
    for (const E& e : *static_cast<const Container*>(v)) a.push_back(value_type_of<E>().to_json(&e));
    return a;
  }
  // The JSON sets the new length, and elements are matched by index. With three elements present,
  // a JSON array of two gives two, each starting from the old element at its place; a JSON array
  // of five gives five, the last two starting from defaults.
  bool from_json(void* v, const nlohmann::json& j, ReadContext& ctx) const override {
    if (!j.is_array()) {
      ctx.error("expected an array, found " + detail::json_kind(j));
      return false;
    }
    auto& c = *static_cast<Container*>(v);
    Container tmp;
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
      // Start from the existing element so a partial record keeps its other fields.
      E e = i < c.size() ? c[i] : E{};
      PathScope scope(ctx, i);
      // A bad element is still pushed, with whatever it held before or could be read, so the ones
      // after it keep their index.
      if (!value_type_of<E>().from_json(&e, j[i], ctx)) ok = false;
      tmp.push_back(std::move(e));
    }
    // Stored even when an element failed; false then tells the caller that something was reported,
    // not that nothing changed.
    if (ctx.applying()) c = std::move(tmp);
    return ok;
  }
  // Unlike `from_json`, new elements start from defaults and a bad one is left out. Two elements
  // plus three, of which the middle one is bad, make four, and the result is false.
  bool append_json(void* v, const nlohmann::json& j, ReadContext& ctx) const override {
    if (!j.is_array()) {
      ctx.error("expected an array of elements to add, found " + detail::json_kind(j));
      return false;
    }
    auto& c = *static_cast<Container*>(v);
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
      E e{};
      PathScope scope(ctx, i);
      if (!value_type_of<E>().from_json(&e, j[i], ctx)) {
        ok = false;
        continue;
      }
      // Pushed one by one, so elements before and after a bad one are kept.
      if (ctx.applying()) c.push_back(std::move(e));
    }
    return ok;
  }
};

/// A plain record with a `describe`; defined in schema.h.
template <class T>
class RecordValueType;

namespace detail {
// Matches vectors and deques with the default allocator; any other container falls through to the
// leaf class and needs a Codec of its own.
template <class V>
struct IsArray : std::false_type {};
template <class E>
struct IsArray<std::vector<E>> : std::true_type {};
template <class E>
struct IsArray<std::deque<E>> : std::true_type {};
}  // namespace detail

// `V` must come without const or reference, as the specialisations are for plain types. Each `V`
// has one static object, built on first use and alive until the program ends, so schemas can hold
// plain pointers to it. The record class is only declared in this header, so a record type needs
// schema.h before this can be instantiated for it.
template <class V>
const ValueType& value_type_of() {
  if constexpr (detail::IsArray<V>::value) {
    static const ArrayValueType<V> type;
    return type;
  } else if constexpr (detail::Record<V>) {
    static const RecordValueType<V> type;
    return type;
  } else {
    static const LeafValueType<V> type;
    return type;
  }
}

}  // namespace engine
