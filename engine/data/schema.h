#pragma once
/// Reflection: the schema of a component or plain record type — its fields (set from scene
/// files, read and set by scenarios) and its methods (called by name from buttons, delayed
/// calls and scenarios). A type describes itself once:
///
///   static void describe(engine::SchemaBuilder<LevelManager>& s) {
///     s.field("StartLevel", &LevelManager::StartLevel)
///      .state("Current", &LevelManager::Current)          // runtime state, not set in scenes
///      .method("HideInstruction", &LevelManager::HideInstruction)
///      .calls_later("GameTimer");                         // names passed to invoke()
///   }

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/data/read_context.h"
#include "engine/data/value_types.h"

namespace engine {

/// Whether a reference field must be set in the scene. Logic references (managers, the
/// player) are required: `morwick check` reports them unset. Presentation references (a
/// sound, a text, an image) are optional: code reaches them through
/// `Component::optional_ref`, which skips an empty one with a single warning.
enum class RefUse : unsigned char { Unmarked, Required, Optional };

struct FieldInfo {
  std::string name;
  const ValueType* type = nullptr;
  /// Address of the value inside its owner (null for properties).
  std::function<void*(void*)> address;
  /// Properties: read and write through accessors.
  std::function<nlohmann::json(const void*)> get;
  std::function<bool(void*, const nlohmann::json&, ReadContext&)> set;
  /// False for runtime state: readable by scenarios, not meant to be set in scene files.
  bool in_scene = true;
  /// For references (and arrays of them): required or optional in the scene.
  RefUse use = RefUse::Unmarked;

  nlohmann::json read(const void* owner) const;
  bool write(void* owner, const nlohmann::json& value, ReadContext& ctx) const;
};

struct MethodInfo {
  std::string name;
  std::vector<const ValueType*> params;
  /// `self` is the owner's own pointer (a `T*` as void*); `args` holds one value per parameter
  /// (a single value, or an array for several).
  std::function<void(void* self, const nlohmann::json& args, ReadContext& ctx)> call;
  /// Fast path for delayed calls: no parameters.
  std::function<void(void* self)> call0;
  /// Methods without parameters: the member pointer, so a call by pointer finds this entry.
  MemberKey member{};
  bool has_member = false;
  /// Set instead of `call0` for a method called by member pointer that the schema does not list.
  std::function<void(Component&)> call_component;
};

class Schema {
 public:
  std::string name;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  /// Method names the type passes to `invoke`; `morwick check` verifies they exist.
  std::vector<std::string> delayed_calls;
  /// Turns a component pointer into the owner pointer the accessors expect.
  void* (*self_of)(Component*) = nullptr;

  const FieldInfo* find_field(std::string_view field) const;
  const MethodInfo* find_method(std::string_view method) const;
};

/// The path of the field of `owner` (described by `schema`) whose value lives at `address`,
/// through records and arrays ("SFX_Elements.FXAudioSource", "LevelDialoug[0]"); empty when
/// none does.
std::string field_holding(const Schema& schema, void* owner, const void* address);

/// Calls a method of a component by name with JSON arguments; false (and a logged error) when
/// the method does not exist or the arguments do not fit.
bool call_method(Component& component, std::string_view method, const nlohmann::json& args = nullptr);

template <class T>
class SchemaBuilder {
 public:
  explicit SchemaBuilder(Schema& schema) : schema_(schema) {}

  /// A field set in scene files.
  template <class C, class M>
  SchemaBuilder& field(std::string name, M C::*member) {
    add_field<C, M>(std::move(name), member, true);
    return *this;
  }
  /// Runtime state: readable and settable by scenarios, not set in scene files.
  template <class C, class M>
  SchemaBuilder& state(std::string name, M C::*member) {
    add_field<C, M>(std::move(name), member, false);
    return *this;
  }
  /// A field read and written through accessors (`enabled`, computed values).
  template <class V>
  SchemaBuilder& property(std::string name, std::function<V(const T&)> getter,
                          std::function<void(T&, V)> setter, bool in_scene = true) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = &value_type_of<V>();
    f.in_scene = in_scene;
    f.get = [getter](const void* owner) {
      V v = getter(*static_cast<const T*>(owner));
      return value_type_of<V>().to_json(&v);
    };
    if (setter) {
      f.set = [setter](void* owner, const nlohmann::json& j, ReadContext& ctx) {
        V v{};
        if (!value_type_of<V>().from_json(&v, j, ctx)) return false;
        if (ctx.applying()) setter(*static_cast<T*>(owner), v);
        return true;
      };
    }
    schema_.fields.push_back(std::move(f));
    last_was_field_ = false;
    return *this;
  }
  /// A method callable by name. Parameters may be any reflected value type; a returned
  /// `Routine` is started on the component.
  template <class C, class R, class... A>
  SchemaBuilder& method(std::string name, R (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<C, T>, "method of another class");
    MethodInfo m;
    m.name = std::move(name);
    (m.params.push_back(&value_type_of<std::remove_cvref_t<A>>()), ...);
    R (T::*f)(A...) = fn;
    m.call = [f](void* self, const nlohmann::json& args, ReadContext& ctx) {
      call_with_json<R, A...>(static_cast<T*>(self), f, args, ctx);
    };
    if constexpr (sizeof...(A) == 0) {
      m.member = member_key(f);
      m.has_member = true;
      m.call0 = [f](void* self) {
        T* t = static_cast<T*>(self);
        if constexpr (std::is_void_v<R>) {
          (t->*f)();
        } else {
          finish<R>(t, (t->*f)());
        }
      };
    }
    schema_.methods.push_back(std::move(m));
    last_was_field_ = false;
    return *this;
  }
  /// Marks the field just added (a reference, or an array of references) as one the scene
  /// must set; `morwick check` reports it unset.
  SchemaBuilder& required() { return mark(RefUse::Required); }
  /// Marks the reference just added as presentation the logic can do without.
  SchemaBuilder& optional() { return mark(RefUse::Optional); }
  /// Declares a method name this type passes to `invoke`.
  SchemaBuilder& calls_later(std::string name) {
    schema_.delayed_calls.push_back(std::move(name));
    last_was_field_ = false;
    return *this;
  }

 private:
  SchemaBuilder& mark(RefUse use) {
    MORWICK_ASSERT(last_was_field_, "required()/optional() follow the field(...) they mark");
    MORWICK_ASSERT(is_reference(*schema_.fields.back().type), "only references are required or optional");
    schema_.fields.back().use = use;
    return *this;
  }
  static bool is_reference(const ValueType& t) {
    const ValueType& leaf = t.element() ? *t.element() : t;
    return leaf.kind == ValueKind::ObjectRef || leaf.kind == ValueKind::ComponentRef;
  }

  template <class C, class M>
  void add_field(std::string name, M C::*member, bool in_scene) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "field of another class");
    M T::*m = member;
    FieldInfo f;
    f.name = std::move(name);
    f.type = &value_type_of<M>();
    f.in_scene = in_scene;
    f.address = [m](void* owner) -> void* { return &(static_cast<T*>(owner)->*m); };
    schema_.fields.push_back(std::move(f));
    last_was_field_ = true;
  }

  template <class R, class V>
  static void finish(T* self, V&& value) {
    if constexpr (std::is_same_v<std::remove_cvref_t<R>, Routine>) {
      if constexpr (std::is_base_of_v<Component, T>) self->start_routine(std::forward<V>(value));
    }
  }
  template <class R, class... A, size_t... I>
  static void call_indexed(T* self, R (T::*f)(A...), std::tuple<std::remove_cvref_t<A>...>& vals,
                           std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      (self->*f)(std::get<I>(vals)...);
    } else {
      finish<R>(self, (self->*f)(std::get<I>(vals)...));
    }
  }

  template <class R, class... A>
  static void call_with_json(T* self, R (T::*f)(A...), const nlohmann::json& args, ReadContext& ctx) {
    std::tuple<std::remove_cvref_t<A>...> vals{};
    bool ok = true;
    if constexpr (sizeof...(A) == 1) {
      ok = value_type_of<std::remove_cvref_t<A>...>().from_json(&std::get<0>(vals), args, ctx);
    } else if constexpr (sizeof...(A) > 1) {
      if (!args.is_array() || args.size() != sizeof...(A)) {
        // Built in steps: GCC 12 at -O3 warns falsely about `"..." + std::to_string(n)` here.
        std::string message = "expected an array of ";
        message += std::to_string(sizeof...(A));
        message += " arguments";
        ctx.error(std::move(message));
        return;
      }
      size_t i = 0;
      std::apply(
          [&](auto&... v) {
            ((ok = ok && value_type_of<std::remove_cvref_t<decltype(v)>>().from_json(&v, args[i++], ctx)), ...);
          },
          vals);
    }
    if (!ok) return;
    call_indexed(self, f, vals, std::index_sequence_for<A...>{});
  }

  Schema& schema_;
  bool last_was_field_ = false;
};

/// Checks one definition of a named record section ("materials") where it is defined.
using NamedRecordCheck = std::function<void(const nlohmann::json&, ReadContext&)>;
/// Declares a section of named records; scene files may then hold `"<section>": {"Name": {...}}`
/// and fields of the record's type may name one. Called once per record type.
void register_named_records(std::string section, NamedRecordCheck check);
/// The check of a named record section, or null when no type declared it.
const NamedRecordCheck* named_records_of(std::string_view section);

/// Registers `T` (a record with `kNamedIn`) as a named record section.
template <class T>
bool register_named_record_type() {
  register_named_records(std::string(T::kNamedIn), [](const nlohmann::json& j, ReadContext& ctx) {
    T t{};
    value_type_of<T>().from_json(&t, j, ctx);
  });
  return true;
}

/// The schema of a plain record type with a `describe` (built once).
template <class T>
const Schema& record_schema_of() {
  static const Schema schema = [] {
    Schema s;
    SchemaBuilder<T> b(s);
    T::describe(b);
    return s;
  }();
  return schema;
}

namespace detail {
nlohmann::json record_to_json(const Schema& schema, const void* owner);
bool record_from_json(const Schema& schema, void* owner, const nlohmann::json& j, ReadContext& ctx);
}  // namespace detail

template <class T>
class RecordValueType final : public ValueType {
 public:
  RecordValueType() : ValueType(ValueKind::Record, record_name()) {}
  const Schema* record() const override { return &record_schema_of<T>(); }
  nlohmann::json to_json(const void* v) const override { return detail::record_to_json(*record(), v); }
  bool from_json(void* v, const nlohmann::json& j, ReadContext& ctx) const override {
    if constexpr (requires { T::kNamedIn; }) {
      if (j.is_string() || (j.is_object() && j.contains("base"))) return from_named(v, j, ctx);
    }
    return detail::record_from_json(*record(), v, j, ctx);
  }

 private:
  /// "Name", or {"base": "Name", ...changes}: a record defined once in a file's section
  /// (`T::kNamedIn`, "materials") and named where it is used.
  bool from_named(void* v, const nlohmann::json& j, ReadContext& ctx) const {
    const nlohmann::json& wanted = j.is_string() ? j : j["base"];
    std::string what(T::kTypeName);
    for (char& c : what) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!wanted.is_string()) {
      PathScope s(ctx, "base");
      ctx.error("expected the name of a " + what + ", found " + detail::json_kind(wanted));
      return false;
    }
    std::string why;
    auto def = ctx.named_value(T::kNamedIn, wanted.get<std::string>(), why);
    if (!def) {
      if (j.is_object()) {
        PathScope s(ctx, "base");
        ctx.error(why);
      } else {
        ctx.error(why);
      }
      return false;
    }
    T fresh{};
    // A definition's own problems were reported where it is defined.
    const size_t reported = ctx.problems.size();
    detail::record_from_json(*record(), &fresh, *def, ctx);
    ctx.problems.resize(reported);
    bool ok = true;
    if (j.is_object()) {
      nlohmann::json changes = j;
      changes.erase("base");
      ok = detail::record_from_json(*record(), &fresh, changes, ctx);
    }
    if (ctx.applying()) *static_cast<T*>(v) = std::move(fresh);
    return ok;
  }

  static std::string record_name() {
    if constexpr (requires { T::kTypeName; }) {
      return std::string(T::kTypeName);
    } else {
      return "record";
    }
  }
};

template <class C>
  requires std::is_base_of_v<Component, C>
nlohmann::json detail::Codec<Ref<C>>::to(const Ref<C>& r) {
  C* c = r.get();
  if constexpr (std::is_same_v<C, Component>) {
    return detail::ref_to_json(c ? &c->object() : nullptr, c ? &c->type() : nullptr);
  } else {
    return detail::ref_to_json(c ? &c->object() : nullptr, &detail::registered_type<C>());
  }
}

}  // namespace engine
