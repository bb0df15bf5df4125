#pragma once
// What every openable piece of the house shares: the open/closed flag, the toggle that flips it
// with a sound, and the settle rule that eases the piece toward the pose of its state every
// frame. The pieces themselves (doors, cabinet and almirah doors, drawers) only say which pose
// belongs to which state.

#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

/// The tilt of every cabinet and almirah door about x: the float one step below -90 degrees.
inline constexpr float kCabinetTilt = -90.00001f;

/// The local rotation of a cabinet or almirah door turned `angle` degrees about its z axis.
engine::Quat cabinet_pose(float angle);

/// The local rotation of a hinged piece turned `angle` degrees: a yaw, or for a door tilted onto
/// its side a turn about z.
engine::Quat hinge_pose(bool tilted, float angle);

class OpenablePiece : public engine::Component {
 public:
  /// True open, false closed.
  bool open = false;
  /// Easing rate of the settle rule, per second.
  float smooth = 2;

 protected:
  /// Flips the flag and starts `sound` from its beginning; the movement comes from the settle
  /// rule.
  void toggle(const engine::Ref<engine::AudioSource>& sound);
  /// The fraction of the remaining way covered in this frame: smooth × frame time. The
  /// interpolations clamp it to 1, so a frame longer than 1/smooth lands on the pose.
  float settle_fraction() const;
  /// Turns the local rotation that fraction of the way toward `target`.
  void settle_rotation(engine::Quat target);
  /// The settle rule of a hinged piece: toward the open or closed angle, as a yaw or, for a
  /// door tilted onto its side, as a turn about z.
  void settle_hinge(bool tilted, float open_angle, float close_angle);

  template <class T>
  static void describe_piece(engine::SchemaBuilder<T>& s) {
    s.field("open", &T::open).field("smooth", &T::smooth);
  }

 private:
  // The pose of the angle settled toward last: a piece asks for the same one every frame.
  float pose_angle_ = std::numeric_limits<float>::quiet_NaN();
  bool pose_tilted_ = false;
  engine::Quat pose_{1, 0, 0, 0};
  // The pose the piece came to rest on, and the rotation its transform held then (no rotation
  // is the zero quaternion, so nothing rests before the first arrival).
  engine::Quat rest_pose_{0, 0, 0, 0};
  engine::Quat rest_rotation_{0, 0, 0, 0};
};
