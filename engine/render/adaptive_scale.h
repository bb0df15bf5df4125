#pragma once
/// Holds the frame within its time by drawing the 3D view smaller while frames stay slow, and
/// larger again once there is room (the UI is always drawn full size). It is fed the time each
/// frame took and knows no clock, so what it decides follows from the times alone.
///
/// Frames are judged a window at a time. A window in which more than a quarter of the frames
/// missed the goal lowers the scale: one step, or as many as the pixels to shed call for when
/// far over (a frame's time taken to grow with its pixels, the square of the scale). A window
/// whose slowest frames would still fit the goal with room to spare at the next step up raises
/// it one step, but not in the windows just after a step down; each time a raise has to be
/// taken back at once, the wait before the next one doubles, so a machine on the edge does not
/// flicker between two sizes. A frame far slower than any steady one (a scene load, a program
/// being built) is left out.

#include <vector>

namespace engine {

class AdaptiveScale {
 public:
  struct Settings {
    float goal_ms = 16.7f;  ///< the time a frame may take (60 frames a second)
    float lowest = 0.5f;    ///< the smallest share of the window the 3D view is drawn at
    float highest = 1.0f;   ///< the largest (the build's `render.scale`)
    float step = 0.1f;      ///< one change of scale
    int window = 20;        ///< frames judged together
    /// A raise waits until the slowest frames would take no more than this share of the goal.
    float headroom = 0.85f;
    /// Frames slower than this many goals are hitches, not the steady load.
    float hitch = 8;
  };

  AdaptiveScale() : AdaptiveScale(Settings{}) {}
  explicit AdaptiveScale(const Settings& settings);

  /// Takes the time one frame took, in milliseconds; returns the scale to draw the next at.
  float add_frame(float ms);
  /// The scale to draw at now.
  float scale() const { return scale_; }
  /// Back to the largest scale with nothing judged yet (a new scene, the setting switched on).
  void reset();
  const Settings& settings() const { return settings_; }

 private:
  void judge();

  Settings settings_;
  float scale_;
  std::vector<float> window_;
  int hold_ = 0;         ///< windows to wait before a raise
  int raise_wait_ = 2;   ///< the wait after a step down; doubles when a raise is taken back
  bool just_raised_ = false;
};

}  // namespace engine
