#pragma once
// Footsteps that match the floor: while a movement key (W, A, S, D) is held, a ray from the feet
// finds the surface's tag ("Metal", "Tree", "Grass", "Dirt", "Water") and a random step of that
// surface plays, a new one each time the last ends. Stepping onto another surface cuts the step
// at once; an untagged floor is silent. Left Shift with W plays the steps faster (running).

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/physics/collision.h"

class FootStepSound final : public engine::Component {
 public:
  /// The ray's origin: the player's feet.
  engine::Ref<engine::Object> RayGo;
  /// The ray's length, metres.
  float dist = 2;
  /// The steps of each surface, one drawn at random each time.
  std::vector<engine::AssetRef<engine::AudioClip>> clipsMetal;
  std::vector<engine::AssetRef<engine::AudioClip>> clipsTree;
  std::vector<engine::AssetRef<engine::AudioClip>> clipsGrass;
  std::vector<engine::AssetRef<engine::AudioClip>> clipsDirt;
  std::vector<engine::AssetRef<engine::AudioClip>> clipsWater;
  /// Plays the steps.
  engine::Ref<engine::AudioSource> AS;
  /// Playback rates walking and running (Left Shift with W).
  float PitchWalk = 1;
  float PitchRun = 1;
  /// Surface marks (metal, tree, grass, dirt, water): 1 while a series of steps on that surface
  /// is under way.
  int go = 0;
  int go1 = 0;
  int go2 = 0;
  int go3 = 0;
  int go4 = 0;
  /// This frame's floor ray.
  engine::RaycastHit hit;

  void on_frame() override;

  static void describe(engine::SchemaBuilder<FootStepSound>& s);

 private:
  void step_on(int& mark, const std::vector<engine::AssetRef<engine::AudioClip>>& clips);
};
