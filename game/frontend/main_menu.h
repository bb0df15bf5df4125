#pragma once
// The main menu: menu music and ads, the one-time gift of 500 coins, the coin balance, the two
// volume sliders and the menu's buttons (play, exit, settings, share, rate, privacy policy).

#include <string>

#include "engine/core/object.h"
#include "engine/data/schema.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

class MainMenu final : public engine::Component {
 public:
  /// The coin balance.
  engine::Ref<engine::Text> moneyText;
  /// Announces the first-play gift.
  engine::Ref<engine::Object> freeCoinsPanal;
  /// The settings panel opened and closed by the settings buttons.
  engine::Ref<engine::Object> RateUs;
  /// Music and effects volume, 0..1; each visit starts from the scene's values.
  engine::Ref<engine::Slider> musicSlider;
  engine::Ref<engine::Slider> soundSlider;

  /// Frame rate, time and sound running again, music, ads, the gift and the balance.
  void on_start() override;
  /// The sliders set the service's music and effects volume.
  void on_frame() override;

  /// Ad break, then the mode screen (build index 3).
  void PlayBtn();
  /// Ends the game.
  void Exit();
  /// Ad break, then the settings panel.
  void SettingPanelOn();
  void SettingPanelOff();
  /// Ad break, then the platform's share sheet with the store page.
  void Share();
  /// The privacy policy in the system browser.
  void OnPrivacyClick();
  /// The game's store page in the system browser.
  void OnRAteClick();
  /// Silences every sound of the process (the global listener volume 0).
  void MusicOff();
  // Buttons that do nothing.
  void MusicOn() {}
  void MoreFunBtn() {}
  void OnShowLeaderBoard() {}

  static void describe(engine::SchemaBuilder<MainMenu>& s);
};

/// The text the share sheet offers: the game's name and its store page.
std::string ShareText();
