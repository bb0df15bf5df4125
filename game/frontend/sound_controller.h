#pragma once
// The game's music and interface-sound service: one source for the music, one for short
// effects. It lives from the splash scene to the end of the process; everyone reaches it
// through `instance_`. Every operation reads the saved switches at the moment of the call, so
// switching a setting off silences the matching operations without the callers checking.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

class SoundController final : public engine::Component {
 public:
  /// The surviving service, set when the first copy is created.
  static engine::Ref<SoundController> instance_;

  engine::AssetRef<engine::AudioClip> menuMusic;
  engine::AssetRef<engine::AudioClip> ingameMusic;
  engine::AssetRef<engine::AudioClip> btnClickSound;
  engine::AssetRef<engine::AudioClip> playButtonClick;
  engine::AssetRef<engine::AudioClip> rewardSound;
  engine::AssetRef<engine::AudioClip> cashCountSound;
  engine::AssetRef<engine::AudioClip> checkPointSound;
  engine::AssetRef<engine::AudioClip> gameOverMusic;
  engine::AssetRef<engine::AudioClip> gameComplete;
  /// The music source: one clip at a time.
  engine::Ref<engine::AudioSource> audioLoop;
  /// The effects source: one-shots overlap on it.
  engine::Ref<engine::AudioSource> audioPlayOneShoot;

  /// The first copy survives scene changes; a later one removes its own object.
  void on_create() override;
  /// Keeps the house to the sound switch: while it is off, every world effect and voice (steps,
  /// doors, Morwick) is muted, not only this service's own effects.
  void on_frame() override;

  // Gated by the music switch.
  void MenuMusicPlay();
  /// Stops the music whatever the switch says, then starts the gameplay music if it is on.
  void InGamePlay();
  void StopMusicPlay();
  // Gated by the sound switch.
  void ButtonClickPlay();
  void PlayButtonClickPlay();
  void RewardSoundPlay();
  // Gated by the music switch, although they are effects.
  void CashCountSound();
  void CheckPointSound();
  void GameOverSound();
  void GameComplete();
  /// Stores `isEnable` under the key `instrument` (music already playing is not stopped).
  void SetPlayerPrefValue(std::string instrument, int isEnable);

  static void describe(engine::SchemaBuilder<SoundController>& s);

 private:
  void PlayMusic(const engine::AssetRef<engine::AudioClip>& clip);
  void PlayOnce(const engine::AssetRef<engine::AudioClip>& clip);
};
