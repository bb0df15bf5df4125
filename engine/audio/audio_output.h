#pragma once
/// Where the mix goes: the SDL audio device (windowed runs) or the silent clock (headless runs,
/// `--nosound`). Both move the mixer's voices through real time.

namespace engine {

class Mixer;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// Frames per second the output plays.
  virtual int sample_rate() const = 0;
  /// True when it plays sound (clips are synthesised as they start).
  virtual bool audible() const = 0;
  /// Starts pulling from `mixer`, which outlives the output's running.
  virtual void start(Mixer& mixer) = 0;
  /// Once a frame with the frame's real time (a device that pulls on its own ignores it).
  virtual void update(Mixer& mixer, float real_seconds) = 0;
  /// Stops pulling; after it returns the mixer is no longer touched.
  virtual void stop() = 0;
};

}  // namespace engine
