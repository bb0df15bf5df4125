#pragma once
/// The global listener of the running world: one volume and one pause for every sound. A world
/// without an audio system keeps the values here, so they read back the same.

namespace engine {

class AudioListener {
 public:
  static void set_paused(bool paused);
  static bool paused();
  /// 0..1.
  static void set_volume(float volume);
  static float volume();
};

}  // namespace engine
