#pragma once
// How Morwick moves her body: a hunched shuffle while she walks her rounds, a lurching run with
// her arms reaching out when she chases, a slow sway and a turning head while she stands, and
// the chop of her cleaver when she attacks. Her steps are timed by the ground she actually
// covers, whoever moves her (her path or her agent), so her feet never slide; each step sounds.
// It poses her limbs after every frame's updates, from her animation state and her speed.

#include "engine/anim/animation_controller.h"
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

class MorwickGait final : public engine::Component {
 public:
  /// Bobs and sways with each step (the dress hangs from it).
  engine::Ref<engine::Object> hips;
  /// Bends further forward as she runs or strikes.
  engine::Ref<engine::Object> torso;
  /// Turns slowly from side to side while she stands.
  engine::Ref<engine::Object> head;
  /// Shoulder pivots; the right hand holds the cleaver.
  engine::Ref<engine::Object> left_arm;
  /// The right shoulder pivot.
  engine::Ref<engine::Object> right_arm;
  /// Step out from under the hem.
  engine::Ref<engine::Object> left_foot;
  /// The right foot.
  engine::Ref<engine::Object> right_foot;
  /// Sounded at each footfall.
  engine::Ref<engine::AudioSource> footsteps;
  /// Her steps in turn, one each footfall (empty: the source's own clip every time).
  std::vector<engine::AssetRef<engine::AudioClip>> step_clips;
  /// Her state machine ("Idle", "Run", "Hit").
  engine::Ref<engine::AnimationController> anim;
  /// Ground covered by one step while walking, metres.
  float walk_stride = 0.42f;
  /// Ground covered by one step while running, metres.
  float run_stride = 0.95f;
  /// From this speed on she runs, metres per second.
  float run_speed = 2.2f;

  /// Remembers each limb's rest pose.
  void on_start() override;
  /// Poses the limbs for this frame.
  void on_late_frame() override;

  static void describe(engine::SchemaBuilder<MorwickGait>& s);

  /// A foot's offset from its rest at step phase `phase` (radians; a footfall every pi): on the
  /// floor for the first half of its cycle, moving back from `reach` to -`reach`, then forward
  /// again, `lift` high at the middle of the swing.
  static engine::Vec3 foot_offset(float phase, float reach, float lift);

 private:
  struct Rest {
    engine::Vec3 position{0};
    engine::Quat rotation{1, 0, 0, 0};
  };
  void pose(engine::Object* part, const Rest& rest, engine::Vec3 offset, engine::Vec3 euler) const;

  Rest hips_rest_, torso_rest_, head_rest_, left_arm_rest_, right_arm_rest_, left_foot_rest_, right_foot_rest_;
  engine::Vec3 last_position_{0};
  float phase_ = 0;     // radians; a footfall every pi
  float run_blend_ = 0; // 0 walking, 1 running
  float move_blend_ = 0;
  float strike_time_ = 0;
  float idle_time_ = 0;
  bool striking_ = false;
  size_t next_step_ = 0;
};
