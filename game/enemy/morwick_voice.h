#pragma once
// Morwick's voice between attacks, from what she is doing: on her rounds she hums and mutters
// to herself now and then; the moment she sees the player (within her chase radius or her view
// cone) she cries out; running to a noise she breathes hard, sniffing, until she finds the
// player or gives up. Her attack scream is the controller's own. It follows the sound switch.

#include <random>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

class EnemyController;

class MorwickVoice final : public engine::Component {
 public:
  /// What she is doing, as her voice tells it.
  enum class Mood { Calm, Searching, Seen, Attacking };

  /// Her voice (placed by a `SpatialSound`, so the player can tell where she is).
  engine::Ref<engine::AudioSource> voice;
  /// Her mind; the controller on her object when left empty.
  engine::Ref<EnemyController> enemy;
  /// Hummed or muttered on her rounds, one drawn each time.
  std::vector<engine::AssetRef<engine::AudioClip>> patrolClips;
  /// The cry when she sees the player.
  engine::AssetRef<engine::AudioClip> seenClip;
  /// Her breath while she searches after a noise (looped).
  engine::AssetRef<engine::AudioClip> searchClip;
  /// Seconds of quiet between two tunes on her rounds, at least and at most.
  float minPatrolGap = 5;
  float maxPatrolGap = 12;
  /// Seconds after a cry before seeing the player again makes her cry again.
  float cryCooldown = 4;

  void on_start() override;
  void on_frame() override;

  /// This frame's mood (from her controller, the player's hiding and noise, and her eyes).
  Mood mood() const { return mood_; }

  static void describe(engine::SchemaBuilder<MorwickVoice>& s);

 private:
  Mood read_mood() const;
  float gap();
  std::mt19937 generator_{7};
  Mood mood_ = Mood::Calm;
  float patrol_wait_ = 0;
  float since_cry_ = 1e9f;
};
