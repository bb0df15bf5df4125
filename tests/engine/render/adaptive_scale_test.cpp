// The adaptive scale, fed frame times from a made-up machine whose frame takes a fixed part
// and a part that grows with the pixels shaded (the square of the scale): it must settle on
// the largest scale that fits, come back up when the machine has room, and hold still.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "engine/render/adaptive_scale.h"

using namespace engine;

namespace {
struct Machine {
  float fixed_ms;
  float full_ms;  ///< the shading part at full scale
  float frame(float scale) const { return fixed_ms + full_ms * scale * scale; }
};

/// Runs `frames` frames on `machine`; returns how many times the scale changed.
int run(AdaptiveScale& a, const Machine& machine, int frames, const std::function<float(int)>& noise = {}) {
  int changes = 0;
  for (int i = 0; i < frames; ++i) {
    const float before = a.scale();
    a.add_frame(machine.frame(before) + (noise ? noise(i) : 0.0f));
    changes += a.scale() != before;
  }
  return changes;
}
}  // namespace

TEST(AdaptiveScale, SettlesOnTheLargestScaleThatFitsAndComesBackWithRoom) {
  AdaptiveScale a;
  EXPECT_FLOAT_EQ(a.scale(), 1.0f);
  // 25 ms at full size: 3 ms fixed, 22 ms of shading. 0.7 (13.8 ms) fits, 0.8 (17.1) does not.
  const Machine slow{3, 22};
  run(a, slow, a.settings().window);
  EXPECT_LT(a.scale(), 0.85f) << "one window far over the goal: more than one step down at once";
  run(a, slow, 600);
  EXPECT_NEAR(a.scale(), 0.7f, 1e-4f);
  EXPECT_EQ(run(a, slow, 600), 0) << "once settled it holds still";
  EXPECT_LE(slow.frame(a.scale()), a.settings().goal_ms);

  // The load goes away: 10 ms at full size, so it climbs back to full.
  run(a, Machine{2, 8}, 600);
  EXPECT_FLOAT_EQ(a.scale(), 1.0f);
}

TEST(AdaptiveScale, NeverLeavesItsBounds) {
  AdaptiveScale::Settings s;
  s.highest = 0.8f;  // the build's own render.scale
  AdaptiveScale a(s);
  EXPECT_FLOAT_EQ(a.scale(), 0.8f);
  run(a, Machine{30, 60}, 600);  // too slow at any size
  EXPECT_NEAR(a.scale(), s.lowest, 1e-4f);
  run(a, Machine{1, 1}, 600);
  EXPECT_NEAR(a.scale(), 0.8f, 1e-4f) << "room to spare never raises it past the build's scale";
}

TEST(AdaptiveScale, HitchesAndOddTimesAreLeftOut) {
  AdaptiveScale a;
  const Machine fast{2, 8};
  for (int i = 0; i < 200; ++i) {
    // A scene load's frame, a shader build and a broken clock now and then.
    const float odd[] = {400.0f, 1e9f, -5.0f, std::numeric_limits<float>::quiet_NaN()};
    a.add_frame(i % 10 == 0 ? odd[(i / 10) % 4] : fast.frame(a.scale()));
  }
  EXPECT_FLOAT_EQ(a.scale(), 1.0f);
}

TEST(AdaptiveScale, AMachineOnTheEdgeDoesNotFlicker) {
  // Full size takes 16–19 ms with the load of other programs: it steps down and stays down.
  AdaptiveScale a;
  uint32_t seed = 12345;
  const auto noise = [&seed](int) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 3.0f;
  };
  EXPECT_LE(run(a, Machine{6, 10}, 6000, noise), 2) << "100 s of frames";
  EXPECT_LT(a.scale(), 1.0f);

  // A machine that falls off a cliff at full size (9 ms at 0.9, 20 ms at 1): every raise looks
  // safe and is taken back, so each try waits twice as long as the one before.
  AdaptiveScale b;
  int changes = 0;
  for (int i = 0; i < 6000; ++i) {
    const float before = b.scale();
    b.add_frame(before > 0.95f ? 20.0f : 9.0f);
    changes += b.scale() != before;
  }
  EXPECT_LE(changes, 20) << "fewer than ten tries in 100 s, not one every few windows";
  EXPECT_GE(changes, 2) << "it does try again: the machine may have room later";
}

TEST(AdaptiveScale, ResetGoesBackToTheLargestScale) {
  AdaptiveScale a;
  run(a, Machine{10, 30}, 200);
  ASSERT_LT(a.scale(), 1.0f);
  a.reset();
  EXPECT_FLOAT_EQ(a.scale(), 1.0f);
}
