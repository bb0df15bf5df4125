#pragma once
/// The animation step (step 7 of the frame): advances every enabled clip player and animation
/// controller by the frame's game time, in the order they were enabled, and poses their
/// objects. Game time, so a frozen game (time scale 0) freezes its animations too.

#include <vector>

#include "engine/core/ref_list.h"
#include "engine/core/system.h"

namespace engine {

class ClipPlayer;
class AnimationController;

class AnimationSystem final : public System {
 public:
  void add(ClipPlayer& player);
  void remove(ClipPlayer& player);
  void add(AnimationController& controller);
  void remove(AnimationController& controller);

  void update(World& world, float delta) override;

 private:
  RefList<ClipPlayer> players_;
  RefList<AnimationController> controllers_;
  // This frame's walk, kept between frames.
  std::vector<Ref<ClipPlayer>> players_walk_;
  std::vector<Ref<AnimationController>> controllers_walk_;
};

}  // namespace engine
