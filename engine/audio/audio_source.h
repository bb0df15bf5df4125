#pragma once
/// A sound source on an object: its clip, volume (0..1), pitch (0..3, the playback rate) and
/// loop flag; play, stop, pause, and one-shots, which play beside the clip and each other
/// with a volume scale. "Is playing" holds while the clip or any one-shot still sounds (a paused
/// clip counts). Disabling the source silences everything it plays; enabling it plays the clip
/// when `play_on_enable` is set. Audio runs in real time: game time never stops it, only the
/// listener's pause.

#include "engine/audio/audio_clip.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/data/schema.h"

namespace engine {

class AudioSystem;

/// Which of the player's volumes a source follows (besides the master volume).
/// `Interface` is the menus' and buttons' sounds, kept apart from the world's effects so a switch
/// that silences the house need not silence the sound service, which keeps its own switches.
enum class AudioBus { Effects, Music, Voice, Interface };
MORWICK_ENUM_NAMES(AudioBus, "Effects", "Music", "Voice", "Interface")

class AudioSource final : public Component {
 public:
  /// Below this volume (the source's own, not the player's settings) a sound is too faint to
  /// hear, so it goes uncaptioned.
  static constexpr float kSilentVolume = 0.02f;

  AudioSource();

  AssetRef<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  /// Where it sounds between the ears: -1 left, 0 both alike, 1 right.
  float pan = 0;
  bool loop = false;
  bool play_on_enable = false;
  /// The volume setting it follows.
  AudioBus bus = AudioBus::Effects;
  /// Shown while captions are on whenever the source starts a sound loud enough to hear ("[a
  /// door creaks]"); empty: the sound goes uncaptioned, or takes its clip's caption from the
  /// caption service's table.
  std::string caption;
  /// The sound comes from where the source is (its caption points there when it is off
  /// screen); false for sounds heard everywhere alike (a countdown, music).
  bool located = true;

  /// Plays the clip from its start (nothing without a clip or an audio system).
  void play();
  /// Stops the clip; one-shots play on.
  void stop();
  /// Holds the clip where it is; `resume` (or `play`, from the start) goes on.
  void pause();
  void resume();
  bool is_paused() const { return paused_; }
  /// The clip or a one-shot is playing.
  bool is_playing() const;
  /// Seconds into the clip.
  float time() const;
  /// Plays `one` once at `volume_scale` × the source's volume, overlapping whatever plays.
  /// A one-shot is captioned like the clip.
  void play_one_shot(const AudioClip* one, float volume_scale = 1);
  /// `play_one_shot` for bindings and events.
  void play_one_shot_named(AssetRef<AudioClip> one, float volume_scale) { play_one_shot(one.get(), volume_scale); }

  uint32_t voice_id() const { return id_; }
  void on_enable() override;
  void on_disable() override;
  static void describe(SchemaBuilder<AudioSource>& s);

 private:
  friend class AudioSystem;
  AudioSystem* system() const;
  /// Hands the sound's caption to the caption service, when there is one.
  void post_caption(const AudioClip& sound) const;
  uint32_t id_;
  bool paused_ = false;
};

}  // namespace engine
