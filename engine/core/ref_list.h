#pragma once
/// The components a system serves: each one adds itself when enabled and removes itself when
/// disabled; entries whose target was destroyed drop out on their own.

#include <algorithm>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

template <class T>
class RefList {
 public:
  /// Adds `item` unless it is there already.
  void add(T& item) {
    if (std::find(items_.begin(), items_.end(), &item) == items_.end()) items_.emplace_back(&item);
  }
  void remove(T& item) {
    std::erase_if(items_, [&item](const Ref<T>& r) { return r.get() == &item || !r; });
  }
  /// The entries as they are now, to walk while hooks called on the way add or remove some.
  std::vector<Ref<T>> snapshot() {
    std::vector<Ref<T>> out;
    snapshot(out);
    return out;
  }
  /// The same into `out`, whose room is kept: a walk every frame then allocates nothing.
  void snapshot(std::vector<Ref<T>>& out) {
    std::erase_if(items_, [](const Ref<T>& r) { return !r; });
    out.assign(items_.begin(), items_.end());
  }

 private:
  std::vector<Ref<T>> items_;
};

}  // namespace engine
