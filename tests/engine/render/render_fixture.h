#pragma once
// A world with the presentation services installed as a headless run has them (the silent
// clock, an offscreen renderer made on the first screenshot) and a small lit room with a panel.

#include <string>

#include "engine/render/render_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_world.h"

namespace testing_support {

class PresentationFixture {
 public:
  explicit PresentationFixture(engine::Vec2 size = {640, 360});
  engine::World& world() { return t.world(); }
  /// A floor, walls, a table and a lamp, seen by a camera tagged "MainCamera".
  void build_room();
  /// A panel with a title text in the middle of the screen; returns the text.
  engine::Text& build_panel(const std::string& title);

  TestWorld t{false};
  engine::RenderSystem* render = nullptr;
  engine::UiSystem* ui = nullptr;
};

/// An RGBA picture read back from a PNG file (rows from the top).
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool load(const std::string& file);
  /// The pixel at x, y with y measured from the bottom, as the UI measures it.
  const uint8_t* at(int x, int y_up) const;
};

}  // namespace testing_support
