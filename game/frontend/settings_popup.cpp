/*
 * Ties the two toggles to the saved switches and the sound service. Each handler reads the current
 * state, stores the opposite, lets the service act on it and then redraws the icons from the
 * stored values, so the icons follow the store and not a copy kept here. The order of storing and
 * playing matters, because the service reads the same switches when it is called.
 */
#include "game/frontend/settings_popup.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/prefs/prefs.h"
#include "game/save/constant.h"

MORWICK_COMPONENT(SettingsPopUp);

namespace {
constexpr size_t kIconCount = 4;
}

void SettingsPopUp::on_create() { soundController = world().find_object_of_type<SoundController>(); }

void SettingsPopUp::on_start() { UI_Update(); }

void SettingsPopUp::UI_Update() {
  // Checked before any indexing, since the code below reaches index 3. A short list leaves both
  // icons as they are, while the switches themselves still work.
  if (btnImgList.size() < kIconCount) {
    engine::log_error("SettingsPopUp on '{}': btnImgList needs {} sprites (sound on, sound off, music on, music off), "
                      "it has {}",
                      object().name(), kIconCount, btnImgList.size());
    return;
  }
  if (auto* image = optional_ref(soundImg)) image->override_sprite = Constant::IsSoundOn() ? btnImgList[0] : btnImgList[1];
  if (auto* image = optional_ref(musicImg)) image->override_sprite = Constant::IsMusicOn() ? btnImgList[2] : btnImgList[3];
}

void SettingsPopUp::SoundBtnClick() {
  const bool on = Constant::IsSoundOn();
  engine::log_info(std::string("sound == ") + (on ? "True" : "False"));
  // The stored value is an off flag: switching sound off stores 1.
  engine::prefs().set_int("IsSoundOn", on ? 1 : 0);
  // After the change, so the click is heard only when sound has just been switched on.
  soundController->ButtonClickPlay();
  UI_Update();
}

void SettingsPopUp::MusicBtnClick() {
  // The click depends on the sound switch, not the music switch, so its place before the change
  // makes no difference to whether it is heard.
  soundController->ButtonClickPlay();
  if (Constant::IsMusicOn()) {
    engine::prefs().set_int("IsMusicOn", 1);
    soundController->StopMusicPlay();
  } else {
    // Must come before MenuMusicPlay, which checks the switch itself and would stay silent while
    // the old value was stored.
    engine::prefs().set_int("IsMusicOn", 0);
    // Always the menu music, also when the popup is used during play.
    soundController->MenuMusicPlay();
  }
  UI_Update();
}

void SettingsPopUp::CloseBtnClick() {
  soundController->ButtonClickPlay();
  // Only deactivates the popup's object; it is not destroyed, so it can be shown again.
  object().set_active(false);
}

void SettingsPopUp::describe(engine::SchemaBuilder<SettingsPopUp>& s) {
  s.field("btnImgList", &SettingsPopUp::btnImgList)
      .field("soundImg", &SettingsPopUp::soundImg).optional()
      .field("musicImg", &SettingsPopUp::musicImg).optional()
      .state("soundController", &SettingsPopUp::soundController)
      .method("SoundBtnClick", &SettingsPopUp::SoundBtnClick)
      .method("MusicBtnClick", &SettingsPopUp::MusicBtnClick)
      .method("CloseBtnClick", &SettingsPopUp::CloseBtnClick)
      .method("UI_Update", &SettingsPopUp::UI_Update);
}
