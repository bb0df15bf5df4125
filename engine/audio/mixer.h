#pragma once
/// The mixer: every sound playing, each a voice reading a clip at its own rate and volume,
/// summed into stereo frames for the output. The output pulls frames from its own thread
/// (SDL) or, headless, only advances the voices in step with the frame clock; either way a
/// voice ends when its clip does, so "is playing" turns false at the same moment.
/// The listener's pause holds every voice where it is; time scale does not touch audio.

#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;

/// The mix's output stage: unchanged up to 0.8, then bent smoothly toward (never past) full
/// scale, so loud moments that pile up round off instead of clipping flat. NaN gives silence.
float soft_limit(float x);

class Mixer {
 public:
  /// `audible`: the output mixes sound (clips are synthesised when they start); a silent
  /// clock only needs their lengths.
  explicit Mixer(int output_rate = 44100, bool audible = false);
  int output_rate() const { return output_rate_; }

  /// Starts a voice of `clip` for the source `source` at `volume` × `scale`. A one-shot voice
  /// plays beside the source's main voice and other one-shots; a main voice replaces the
  /// source's main voice.
  void play(uint32_t source, const AudioClip& clip, float volume, float scale, float pitch, bool loop, bool one_shot);
  /// Stops the source's main voice (and its one-shots when asked).
  void stop(uint32_t source, bool one_shots_too);
  /// Volume, pitch, pause and pan of a source's voices (one-shots keep their own volume scale).
  void set_source(uint32_t source, float volume, float pitch, bool loop, bool paused, float pan = 0);
  /// The sources that have a voice now, in rising order, into `out` (cleared first).
  void voiced_sources(std::vector<uint32_t>& out) const;
  /// Some voice of the source is still playing (paused ones count).
  bool playing(uint32_t source) const;
  /// The main voice is still playing.
  bool main_playing(uint32_t source) const;
  /// Seconds into the main voice's clip, or 0.
  float main_time(uint32_t source) const;
  size_t voice_count() const;

  /// The listener: overall volume and pause.
  void set_listener(float volume, bool paused);

  /// Mixes `frames` stereo frames (interleaved) into `out`, advancing the voices.
  void mix(float* out, int frames);
  /// Advances the voices by `seconds` without producing sound (the silent clock).
  void advance(double seconds);

 private:
  struct Voice {
    uint32_t source;
    const AudioClip* clip;
    const std::vector<float>* samples;  // null until the clip is heard
    double length;        // in clip samples
    double position = 0;  // in clip samples
    float volume = 1;     // the source's volume
    float scale = 1;      // one-shot volume scale
    float pitch = 1;
    float pan = 0;        // -1 left, 0 both sides alike, 1 right
    bool loop = false;
    bool one_shot = false;
    bool paused = false;
  };
  /// Moves a voice on by `frames` output frames; false when it has ended.
  bool step(Voice& v, double frames) const;

  mutable std::mutex mutex_;
  int output_rate_;
  bool audible_;
  std::vector<Voice> voices_;
  float listener_volume_ = 1;
  bool listener_paused_ = false;
};

}  // namespace engine
