#pragma once
// A world with input and UI installed, and helpers that build canvases and elements in code.

#include <memory>
#include <string>

#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/recorder.h"
#include "tests/support/test_world.h"

namespace testing_support {

class UiFixture {
 public:
  UiFixture();
  engine::World& world() { return t.world(); }
  void frame() { t.frames(1); }

  engine::Object& canvas(const std::string& name = "Canvas");
  /// An element with a rectangle of `size` whose centre sits `at` from its parent's centre.
  engine::Object& element(engine::Object& parent, const std::string& name, engine::Vec2 at, engine::Vec2 size);
  /// An element with an image.
  engine::Object& panel(engine::Object& parent, const std::string& name, engine::Vec2 at, engine::Vec2 size);
  /// An element with an image and a button bound to `recorder.Note(name)`.
  engine::Button& button(engine::Object& parent, const std::string& name, engine::Vec2 at, engine::Vec2 size);
  /// The centre of `object` on screen in the last layout.
  engine::Vec2 centre_of(engine::Object& object);
  /// A click with the pointer at a screen point: down in one frame, up in the next.
  void tap(engine::Vec2 point);

  TestWorld t{false};
  engine::InputSystem& input;
  engine::UiSystem& ui;
  Recorder& recorder;
};

}  // namespace testing_support
