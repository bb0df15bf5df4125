// engine::format: the placeholders and how numbers print.
#include <gtest/gtest.h>

#include "engine/core/format.h"

TEST(Format, FloatsPrintTheirShortestTextDoublesTheirsAndPrecisionIsFixed) {
  EXPECT_EQ(engine::format("{} {} {}", 0.8f, 10.0f, -5.5f), "0.8 10 -5.5");
  EXPECT_EQ(engine::format("{}", 0.1), "0.1");
  EXPECT_EQ(engine::format("{:.2f} {:.1f}", 0.8f, 2.25), "0.80 2.2");
}
