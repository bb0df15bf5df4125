// The back key: the topmost live answer, and a window's answer only while it is shown.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/flow/panel_switch.h"
#include "game/frontend/back_key.h"
#include "tests/game/frontend/services_fixture.h"

using namespace engine;
using testing_support::ServicesWorld;

// The creation order sets the priority: Page, Dialog, then WindowKey, with the later one answering
// first.
TEST(BackKey, TheLastLiveOneInSceneOrderAnswersAndAWindowOnlyWhileShown) {
  ServicesWorld w;
  Object& page = w.t.world().create_object("Page");
  Object& dialog = w.t.world().create_object("Dialog");
  dialog.set_active(false);
  Object& window = w.t.world().create_object("Window");
  window.set_active(false);
  auto& dialog_switch = dialog.add_component<PanelSwitch>();
  auto& window_switch = window.add_component<PanelSwitch>();
  // The page opens the dialog; the dialog and the (prefab) window close themselves.
  page.add_component<BackKey>().on_back = {{&dialog_switch, "Show", nullptr}};
  dialog.add_component<BackKey>().on_back = {{&dialog_switch, "Hide", nullptr}};
  // This key sits on an object that stays active while its window is hidden, so being active is
  // not enough to hold it back. Without while_shown it would come last in the scene and take each
  // press from the page and the dialog.
  BackKey& window_key = w.t.world().create_object("WindowKey").add_component<BackKey>();
  window_key.on_back = {{&window_switch, "Hide", nullptr}};
  window_key.while_shown = &window;
  // The release is queued with the press so that the next call counts as a new press, not as a key
  // still held.
  auto press = [&] {
    w.input->queue_key(Key::Escape, true);
    w.input->queue_key(Key::Escape, false);
    w.t.frames(2);
  };
  w.t.frames(1);
  EXPECT_FALSE(dialog.active_self()) << "nothing without the key";
  press();
  EXPECT_TRUE(dialog.active_self()) << "the page answers: the window key waits for its window";
  press();
  EXPECT_FALSE(dialog.active_self()) << "the open dialog takes the key from the page";
  window.set_active(true);
  press();
  EXPECT_FALSE(window.active_self()) << "the shown window answers first";
  // Had the page answered as well, its "Show" would have opened the dialog again.
  EXPECT_FALSE(dialog.active_self());
}
