#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animation_controller.h"
#include "engine/anim/clip_player.h"

namespace engine {

namespace {
template <class T>
void add_once(std::vector<Ref<T>>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.emplace_back(&item);
}
template <class T>
void drop(std::vector<Ref<T>>& list, T& item) {
  std::erase_if(list, [&item](const Ref<T>& r) { return r.get() == &item || !r; });
}
}  // namespace

void AnimationSystem::add(ClipPlayer& player) { add_once(players_, player); }
void AnimationSystem::remove(ClipPlayer& player) { drop(players_, player); }
void AnimationSystem::add(AnimationController& controller) { add_once(controllers_, controller); }
void AnimationSystem::remove(AnimationController& controller) { drop(controllers_, controller); }

void AnimationSystem::update(World&, float delta) {
  // Copies: an animation event may enable or disable animated objects.
  const auto players = players_;
  for (const auto& p : players)
    if (ClipPlayer* player = p.get(); player && player->is_live()) player->advance(delta);
  const auto controllers = controllers_;
  for (const auto& c : controllers)
    if (AnimationController* controller = c.get(); controller && controller->is_live()) controller->advance(delta);
  std::erase_if(players_, [](const auto& r) { return !r; });
  std::erase_if(controllers_, [](const auto& r) { return !r; });
}

}  // namespace engine
