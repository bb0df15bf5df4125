/*
 * Decides anew in each frame whether the pointer is captured and hands the answer to the input
 * system. `wanted` is a chain of vetoes: one reason to free the pointer is enough, and nothing is
 * remembered between frames. Disabling the component releases the pointer whatever the answer was.
 */
#include "game/player/mouse_look_capture.h"

#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"
#include "engine/platform/desktop_device.h"
#include "engine/platform/overlay_layer.h"
#include "engine/platform/platform_services.h"

MORWICK_COMPONENT(MouseLookCapture);

void MouseLookCapture::describe(engine::SchemaBuilder<MouseLookCapture>& s) {
  s.field("panels", &MouseLookCapture::panels).optional().field("freeKey", &MouseLookCapture::freeKey);
}

bool MouseLookCapture::wanted() const {
  // Without platform services these two checks are skipped and the ones below still decide.
  if (auto services = engine::find_platform_services(world())) {
    const std::string platform = services->device.platform_name();
    if (platform == "Android" || platform == "iOS") return false;
    // A full-screen ad is a panel too.
    if (services->overlays.has_full_screen()) return false;
  }
  if (world().focus_lost()) return false;
  // The result, pause and briefing panels freeze or nearly freeze play.
  if (engine::time_scale() < 1) return false;
  const engine::InputSystem& in = engine::input();
  // Right Alt counts only while `freeKey` is LeftAlt; another key has no twin.
  if (in.key(freeKey) || (freeKey == engine::Key::LeftAlt && in.key(engine::Key::RightAlt))) return false;
  // An empty entry is passed over and does not free the pointer.
  for (const auto& panel : panels)
    if (const engine::Object* p = panel.get(); p && p->active_in_hierarchy()) return false;
  return true;
}

void MouseLookCapture::on_frame() { engine::input().set_pointer_captured(wanted()); }

void MouseLookCapture::on_disable() { engine::input().set_pointer_captured(false); }
