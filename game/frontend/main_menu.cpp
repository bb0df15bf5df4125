/*
 * Runs the menu scene. Its start lifts any pause, begins the menu music and ads, pays the one-time
 * gift and only then writes the balance, while each frame copies the two sliders into the volumes
 * of the shared sound service. The button handlers are registered by name at the end, and several
 * open with an ad break before their own action. The sound service and the ad object are reached
 * through their static instances without a check, so both must exist before this scene starts.
 */
#include "game/frontend/main_menu.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/platform/platform_services.h"
#include "engine/prefs/prefs.h"
#include "game/ads/ad_break.h"
#include "game/ads/admob_by_tarvel.h"
#include "game/flow/game_manager.h"
#include "game/frontend/sound_controller.h"
#include "game/save/preferences.h"

MORWICK_COMPONENT(MainMenu);

namespace {
constexpr int kModeSelect = 3;
constexpr int kGiftCoins = 500;
// "NO_OF_TIMES_PLAYED": 0 until the gift is given, 1 after it, 2 once the first level ran.
constexpr std::string_view kFirstPlayStage = "NO_OF_TIMES_PLAYED";
constexpr std::string_view kIntentClass = "android.content.Intent";
}  // namespace

std::string ShareText() {
  const engine::World& w = engine::world();
  return "Check out" + engine::device().product_name() + "? \n" + w.build().setting_text("share_prefix") +
         engine::device().application_id();
}

void MainMenu::on_start() {
  engine::device().set_target_frame_rate(60);
  // Time scale and listener pause are engine-wide settings, so a pause set elsewhere would
  // otherwise still hold here and leave the menu frozen or silent.
  engine::set_time_scale(1);
  engine::AudioListener::set_paused(false);
  SoundController::instance_->MenuMusicPlay();
  admobByTarvel::instance->ShowNativeAds_Admob();
  admobByTarvel::instance->showBanner_Admob();
  // The gift needs both a stage of 0 and a current level of 1, so a player already at level 2 gets
  // nothing. Storing stage 1 is what makes it a single gift: the next visit reads 1 and skips the
  // block.
  if (engine::prefs().get_int(kFirstPlayStage, 0) == 0 && GameManager::Instance().CurrentLevel == 1) {
    Preferences::Instance().Coins += kGiftCoins;  // assigning a property saves the whole record
    freeCoinsPanal->set_active(true);
    engine::prefs().set_int(kFirstPlayStage, 1);
  }
  // Written after the gift so the new coins show at once: a balance of 0 appears as 500 on that
  // first visit. The cast drops any fraction.
  moneyText->text = std::to_string(static_cast<int>(Preferences::Instance().Coins));
}

// The sliders have the last word while the menu is open, since a volume set elsewhere on these two
// sources is overwritten on the next frame.
void MainMenu::on_frame() {
  SoundController& sound = *SoundController::instance_;
  sound.audioLoop->volume = musicSlider->value();
  sound.audioPlayOneShoot->volume = soundSlider->value();
}

void MainMenu::PlayBtn() {
  AdBreak();
  world().scenes().load(kModeSelect);
  SoundController::instance_->ButtonClickPlay();
}

void MainMenu::Exit() {
  engine::device().quit();
  SoundController::instance_->ButtonClickPlay();
}

void MainMenu::SettingPanelOn() {
  AdBreak();
  RateUs->set_active(true);
  SoundController::instance_->ButtonClickPlay();
}

void MainMenu::SettingPanelOff() {
  RateUs->set_active(false);
  SoundController::instance_->ButtonClickPlay();
}

void MainMenu::Share() {
  AdBreak();
  // The Android intent classes used below are out of reach in the editor, so there the button ends
  // after the ad break, without the click sound.
  if (engine::device().is_editor()) return;
  SoundController::instance_->ButtonClickPlay();
  engine::PlatformBridge& bridge = engine::platform_bridge();
  const engine::BridgeObject intent = bridge.new_object(kIntentClass);
  bridge.call(intent, "setAction", {bridge.get_static(kIntentClass, "ACTION_SEND")});
  bridge.call(intent, "putExtra", {bridge.get_static(kIntentClass, "EXTRA_TEXT"), ShareText()});
  bridge.call(intent, "setType", {"text/plain"});
  const engine::BridgeValue activity = bridge.get_static(engine::kPlayerActivityClass, "currentActivity");
  const engine::BridgeValue chooser = bridge.call_static(kIntentClass, "createChooser", {intent, "Share"});
  // The chooser is built from the intent, so both stay held until startActivity has been called.
  // Without a current activity no sheet opens, but the releases still run.
  if (const engine::BridgeObject* current = activity.object()) bridge.call(*current, "startActivity", {chooser});
  if (const engine::BridgeObject* made = chooser.object()) bridge.release(*made);
  bridge.release(intent);
}

void MainMenu::OnPrivacyClick() { engine::device().open_url(world().build().setting_text("privacy_url")); }

void MainMenu::OnRAteClick() { engine::device().open_url(world().build().setting_text("store_url")); }

// Acts on the listener rather than on the sources the sliders drive, so moving a slider afterwards
// does not bring the sound back.
void MainMenu::MusicOff() { engine::AudioListener::set_volume(0); }

void MainMenu::describe(engine::SchemaBuilder<MainMenu>& s) {
  s.field("moneyText", &MainMenu::moneyText)
      .field("freeCoinsPanal", &MainMenu::freeCoinsPanal)
      .field("RateUs", &MainMenu::RateUs)
      .field("musicSlider", &MainMenu::musicSlider)
      .field("soundSlider", &MainMenu::soundSlider)
      .method("PlayBtn", &MainMenu::PlayBtn)
      .method("Exit", &MainMenu::Exit)
      .method("SettingPanelOn", &MainMenu::SettingPanelOn)
      .method("SettingPanelOff", &MainMenu::SettingPanelOff)
      .method("Share", &MainMenu::Share)
      .method("OnPrivacyClick", &MainMenu::OnPrivacyClick)
      .method("OnRAteClick", &MainMenu::OnRAteClick)
      .method("MusicOff", &MainMenu::MusicOff)
      .method("MusicOn", &MainMenu::MusicOn)
      .method("MoreFunBtn", &MainMenu::MoreFunBtn)
      .method("OnShowLeaderBoard", &MainMenu::OnShowLeaderBoard);
}
