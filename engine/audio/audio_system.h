#pragma once
/// The audio step (step 7 of the frame): hands every sounding source's volume, pitch and pause
/// to the mixer and moves the output on by the frame's real time. It owns the mixer, the output
/// and the global listener (volume and pause).

#include <array>
#include <memory>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/core/ref_list.h"
#include "engine/core/system.h"

namespace engine {

class AudioSource;

class AudioSystem final : public System {
 public:
  explicit AudioSystem(std::unique_ptr<AudioOutput> output);
  ~AudioSystem() override;

  Mixer& mixer() { return mixer_; }
  const Mixer& mixer() const { return mixer_; }

  /// The listener: pausing holds every sound; the volume scales them all (0..1).
  void set_paused(bool paused);
  bool paused() const { return paused_; }
  void set_volume(float volume);
  float volume() const { return volume_; }
  /// The player's volumes (0..1): the master volume scales everything with the listener's,
  /// a bus's volume the sources that follow it.
  void set_master_volume(float volume);
  float master_volume() const { return master_; }
  void set_bus_volume(AudioBus bus, float volume);
  float bus_volume(AudioBus bus) const { return buses_[static_cast<size_t>(bus)]; }
  /// A muted bus is silent whatever its volume; unmuted, its volume applies again.
  void set_bus_muted(AudioBus bus, bool muted) { muted_[static_cast<size_t>(bus)] = muted; }
  bool bus_muted(AudioBus bus) const { return muted_[static_cast<size_t>(bus)]; }
  /// The source's volume as mixed: its own × its bus's (0 on a muted bus).
  float heard_volume(const AudioSource& source) const;

  void add(AudioSource& source);
  void remove(AudioSource& source);
  /// Pushes one source's settings to the mixer at once.
  void refresh(const AudioSource& source);

  void update(World& world, float delta) override;

 private:
  std::unique_ptr<AudioOutput> output_;
  Mixer mixer_;
  RefList<AudioSource> sources_;
  std::vector<Ref<AudioSource>> sources_walk_;  // this frame's sources, kept between frames
  std::vector<uint32_t> voiced_;                // the sources with a voice this frame
  bool paused_ = false;
  float volume_ = 1;
  float master_ = 1;
  std::array<float, 4> buses_{1, 1, 1, 1};
  std::array<bool, 4> muted_{};
};

/// The audio system of the running world, or nullptr.
AudioSystem* audio_system();

}  // namespace engine
