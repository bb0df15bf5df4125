/*
 * Sets up a world whose input and UI tests drive by hand. The constructor installs both systems
 * and a recorder; the builders rest on each other, a button being a panel and a panel an element,
 * and each button notes its own name when clicked. Tests queue input, then run frames that carry
 * it through to the bindings.
 */
#include "tests/engine/ui/ui_fixture.h"

namespace testing_support {

namespace {
template <class S>
S& install(engine::World& w, int order) {
  auto s = std::make_unique<S>();
  // Taken before the move, since s is null afterwards while the object stays at the same address.
  S& ref = *s;
  w.add_system(std::move(s), order);
  return ref;
}
}  // namespace

UiFixture::UiFixture()
    : input(install<engine::InputSystem>(t.world(), engine::system_order::kInput)),
      ui(install<engine::UiSystem>(t.world(), engine::system_order::kUi)),
      recorder(t.world().create_object("recorder").add_component<Recorder>()) {
  input.set_mouse_as_touch(false);
}

engine::Object& UiFixture::canvas(const std::string& name) {
  engine::Object& c = world().create_object(name);
  c.add_component<engine::Canvas>();
  return c;
}

engine::Object& UiFixture::element(engine::Object& parent, const std::string& name, engine::Vec2 at, engine::Vec2 size) {
  engine::Object& o = world().create_object(name, &parent);
  auto& r = o.add_component<engine::UiRect>();
  r.anchored_position = at;
  r.size = size;
  return o;
}

engine::Object& UiFixture::panel(engine::Object& parent, const std::string& name, engine::Vec2 at, engine::Vec2 size) {
  engine::Object& o = element(parent, name, at, size);
  o.add_component<engine::Image>();
  return o;
}

engine::Button& UiFixture::button(engine::Object& parent, const std::string& name, engine::Vec2 at, engine::Vec2 size) {
  engine::Object& o = panel(parent, name, at, size);
  auto& b = o.add_component<engine::Button>();
  b.on_click.push_back(binding_to(recorder, "Note", name));
  return b;
}

engine::Vec2 UiFixture::centre_of(engine::Object& object) {
  // Laid out afresh, so an element built since the last frame already has its place; one without a
  // node gives (-1, -1).
  ui.layout(world());
  const engine::UiNode* n = ui.node_of(object);
  return n ? n->screen.center() : engine::Vec2(-1, -1);
}

void UiFixture::tap(engine::Vec2 point) {
  input.queue_pointer_move(point);
  input.queue_pointer_button(engine::PointerButton::Left, true);
  input.queue_pointer_button(engine::PointerButton::Left, false);
  // Press and release are taken in by separate frames, so a click needs both.
  frame();
  frame();
}

}  // namespace testing_support
