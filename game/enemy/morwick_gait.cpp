#include "game/enemy/morwick_gait.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(MorwickGait);

namespace {
constexpr float kPi = 3.14159265f;
// Below this she stands still.
constexpr float kStill = 0.15f;
// How quickly a pose gives way to the next, per second.
constexpr float kBlendRate = 6.0f;
// One chop of the cleaver, seconds.
constexpr float kStrikePeriod = 0.8f;

float approach(float current, float target, float dt) { return current + (target - current) * std::min(1.0f, kBlendRate * dt); }
}  // namespace

engine::Vec3 MorwickGait::foot_offset(float phase, float reach, float lift) {
  const float p = phase - 2 * kPi * std::floor(phase / (2 * kPi));
  if (p < kPi) return {0, 0, reach * (1 - 2 * p / kPi)};  // planted: back at the speed she walks
  return {0, lift * std::sin(p - kPi), -reach * std::cos(p - kPi)};  // swinging forward
}

void MorwickGait::describe(engine::SchemaBuilder<MorwickGait>& s) {
  s.field("hips", &MorwickGait::hips).optional()
      .field("torso", &MorwickGait::torso).optional()
      .field("head", &MorwickGait::head).optional()
      .field("left_arm", &MorwickGait::left_arm).optional()
      .field("right_arm", &MorwickGait::right_arm).optional()
      .field("left_foot", &MorwickGait::left_foot).optional()
      .field("right_foot", &MorwickGait::right_foot).optional()
      .field("footsteps", &MorwickGait::footsteps).optional()
      .field("step_clips", &MorwickGait::step_clips)
      .field("anim", &MorwickGait::anim).optional()
      .field("walk_stride", &MorwickGait::walk_stride)
      .field("run_stride", &MorwickGait::run_stride)
      .field("run_speed", &MorwickGait::run_speed);
}

void MorwickGait::on_start() {
  auto rest = [](const engine::Ref<engine::Object>& o) {
    Rest r;
    if (const engine::Object* p = o.get()) {
      r.position = p->transform().local_position();
      r.rotation = p->transform().local_rotation();
    }
    return r;
  };
  hips_rest_ = rest(hips);
  torso_rest_ = rest(torso);
  head_rest_ = rest(head);
  left_arm_rest_ = rest(left_arm);
  right_arm_rest_ = rest(right_arm);
  left_foot_rest_ = rest(left_foot);
  right_foot_rest_ = rest(right_foot);
  last_position_ = transform().position();
}

void MorwickGait::pose(engine::Object* part, const Rest& rest, engine::Vec3 offset, engine::Vec3 euler) const {
  if (!part) return;
  part->transform().set_local_position(rest.position + offset);
  part->transform().set_local_rotation(rest.rotation * engine::quat_from_euler(euler));
}

void MorwickGait::on_late_frame() {
  const float dt = engine::delta_time();
  if (dt <= 0) return;  // frozen time: hold the pose
  const engine::Vec3 now = transform().position();
  const engine::Vec3 moved(now.x - last_position_.x, 0, now.z - last_position_.z);
  last_position_ = now;
  const float covered = glm::length(moved);
  // A teleport (a level's start, a path's first waypoint) is no step.
  const float speed = covered > 2.0f ? 0.0f : covered / dt;

  const engine::AnimationController* state = anim.get();
  const bool strike = state && state->current_state() == "Hit";
  if (strike && !striking_) strike_time_ = 0;
  striking_ = strike;

  const bool moving = speed > kStill && !strike;
  run_blend_ = approach(run_blend_, speed >= run_speed || (state && state->current_state() == "Run" && moving) ? 1.0f : 0.0f, dt);
  move_blend_ = approach(move_blend_, moving ? 1.0f : 0.0f, dt);

  // Steps follow the ground covered: a footfall every stride.
  const float stride = walk_stride + (run_stride - walk_stride) * run_blend_;
  const float before = phase_;
  if (moving) phase_ += kPi * covered / std::max(stride, 0.05f);
  if (std::floor(phase_ / kPi) != std::floor(before / kPi) && footsteps) {
    if (footsteps->is_live()) {
      if (!step_clips.empty()) footsteps->clip = step_clips[next_step_++ % step_clips.size()];
      footsteps->play();
    }
  }
  idle_time_ += dt;

  const float s = std::sin(phase_);
  const float bob = std::abs(std::cos(phase_));
  const float m = move_blend_;
  const float r = run_blend_;

  // Hips: a limp bob and a sway toward the foot that carries her.
  const float hip_drop = m * (0.025f + 0.05f * r) * (1 - bob);
  pose(hips.get(), hips_rest_, {0.03f * m * s, -hip_drop, 0}, {0, 6 * m * s, 4 * m * s * (1 - r)});

  // Torso: bent already; running bends her lower, striking lunges; standing she breathes.
  const float breathe = (1 - m) * 2.5f * std::sin(idle_time_ * 1.3f);
  float lean = 18 * r * m + breathe;
  float arm_l = -18 * m * s * (1 - r) - (55 + 25 * s) * r * m;
  float arm_r = 18 * m * s * (1 - r) - (55 - 25 * s) * r * m;
  float arm_spread = 8 * r * m;
  if (strike) {
    strike_time_ += dt;
    const float t = std::fmod(strike_time_, kStrikePeriod) / kStrikePeriod;
    // Up over her head, then down hard, then a moment's stillness.
    const float chop = t < 0.45f ? t / 0.45f : (t < 0.6f ? 1 - (t - 0.45f) / 0.15f : 0.0f);
    // She straightens to look the player in the face, the cleaver high, then chops.
    arm_r = -60 - 110 * chop;
    arm_l = -75;
    arm_spread = 14;
    lean = -26 + 14 * (1 - chop);
  }
  pose(torso.get(), torso_rest_, {0, 0, 0}, {lean, 0, 0});

  // Head: while she stands she looks slowly about the room.
  const float look = (1 - m) * (strike ? 0.0f : 22 * std::sin(idle_time_ * 0.45f));
  // However she bends, her head keeps her eyes level on what is ahead of her.
  pose(head.get(), head_rest_, {0, 0, 0}, {-lean - 6 * r * m, look, 0});

  pose(left_arm.get(), left_arm_rest_, {0, 0, 0}, {arm_l, 0, -arm_spread});
  pose(right_arm.get(), right_arm_rest_, {0, 0, 0}, {arm_r, 0, arm_spread});

  // Feet: out from under the hem in turn. Each stands on the floor for half a step cycle,
  // moving back under her at exactly her speed (half a stride either way), then swings
  // forward, lifted.
  const float reach = m * 0.5f * stride;
  const float lift = m * (0.04f + 0.06f * r);
  pose(left_foot.get(), left_foot_rest_, foot_offset(phase_, reach, lift), {0, 0, 0});
  pose(right_foot.get(), right_foot_rest_, foot_offset(phase_ + kPi, reach, lift), {0, 0, 0});
}
