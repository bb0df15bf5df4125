#pragma once
/// A reference to an asset by name. Assets (audio clips, sprites, animation clips) are made at
/// load time from recipes; the asset type provides the lookup:
///   static constexpr std::string_view kAssetKind = "AudioClip";
///   static const AudioClip* find_asset(std::string_view name);

#include <string>
#include <string_view>

namespace engine {

template <class A>
struct AssetRef {
  std::string name;

  AssetRef() = default;
  AssetRef(std::string n) : name(std::move(n)) {}
  AssetRef(const char* n) : name(n) {}
  /// The asset, or nullptr when the name is empty or unknown.
  const A* get() const { return name.empty() ? nullptr : A::find_asset(name); }
  const A* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return name.empty(); }
  friend bool operator==(const AssetRef&, const AssetRef&) = default;
};

}  // namespace engine
