// A headless screenshot: the offscreen renderer draws a small lit room with a panel into a
// PNG that is neither empty nor uniform, and the panel's text area holds text.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;
using testing_support::Picture;
using testing_support::PresentationFixture;
using testing_support::TempDir;

TEST(Screenshot, HeadlessScreenshotOfALitRoomWithAPanel) {
  PresentationFixture f;
  f.build_room();
  Text& title = f.build_panel("The house is waiting");
  f.t.frames(2);
  TempDir dir;
  const std::string file = dir.file("shots/room.png");
  std::string error;
  ASSERT_TRUE(save_screenshot(f.world(), file, error)) << error;
  Picture pic;
  ASSERT_TRUE(pic.load(file)) << file;
  ASSERT_EQ(pic.width, 640);
  ASSERT_EQ(pic.height, 360);

  std::set<uint32_t> colours;
  size_t dark = 0;
  for (size_t i = 0; i < pic.rgba.size(); i += 4) {
    colours.insert((pic.rgba[i] >> 3) << 10 | (pic.rgba[i + 1] >> 3) << 5 | (pic.rgba[i + 2] >> 3));
    dark += pic.rgba[i] + pic.rgba[i + 1] + pic.rgba[i + 2] < 30;
  }
  EXPECT_GT(colours.size(), 200u) << "a lit room has many shades";
  EXPECT_LT(dark, pic.rgba.size() / 4 * 9 / 10) << "mostly black: nothing was lit";
  const Picture full = pic;

  // The text's rectangle holds bright letter pixels on the dark panel.
  const UiNode* node = f.ui->node_of(title.object());
  ASSERT_NE(node, nullptr);
  const Rect box = node->screen;
  const auto count = [&pic, box](bool bright) {
    size_t n = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
      for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
        const uint8_t* p = pic.at(x, y);
        n += bright ? (p[0] > 200 && p[1] > 190 && p[2] > 160) : (p[0] < 60 && p[1] < 60 && p[2] < 60);
      }
    return n;
  };
  const size_t letters = count(true);
  EXPECT_GT(letters, 300u) << "the title's letters";
  EXPECT_GT(count(false), letters) << "letters on the panel, not a filled box";

  title.text.clear();
  ASSERT_TRUE(save_screenshot(f.world(), file, error)) << error;
  ASSERT_TRUE(pic.load(file));
  EXPECT_LT(count(true), letters / 20) << "the bright pixels were the text";

  // The 3D view drawn at half size: the picture and its text keep their full size.
  title.text = "The house is waiting";
  f.render->set_scene_scale(0.5f);
  ASSERT_TRUE(save_screenshot(f.world(), file, error)) << error;
  ASSERT_TRUE(pic.load(file));
  EXPECT_EQ(pic.width, 640);
  EXPECT_GT(count(true), letters * 9 / 10);
  // ...and the smaller 3D view is stretched over the whole frame: each corner of the picture
  // is about as bright as drawn at full size (none left empty, none showing another part).
  const auto brightness = [](const Picture& p, int x0, int y0) {
    double sum = 0;
    for (int y = y0; y < y0 + 48; ++y)
      for (int x = x0; x < x0 + 48; ++x) sum += p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2];
    return sum / (48 * 48 * 3);
  };
  for (const auto& [x, y] : {std::pair{0, 0}, {592, 0}, {0, 312}, {592, 312}})
    EXPECT_NEAR(brightness(pic, x, y), brightness(full, x, y), 4 + brightness(full, x, y) * 0.15) << "corner " << x << "," << y;
}

TEST(Screenshot, UnwritableFileIsAnError) {
  PresentationFixture f;
  std::string error;
  EXPECT_FALSE(save_screenshot(f.world(), "/proc/no/such/place/x.png", error));
  EXPECT_NE(error.find("x.png"), std::string::npos) << error;
}
