// The main menu and its panels on small fixtures: the first-play gift, the sliders, the global
// mute, the share sheet and addresses, the name prompt, the top bar, the rate-us counter and the
// exit dialog's promotions.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/clipboard.h"
#include "engine/platform/local_ad_client.h"
#include "engine/platform/local_video_ad_client.h"
#include "engine/platform/platform_services.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/input_field.h"
#include "game/flow/game_manager.h"
#include "game/frontend/exit_dialog.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/name_manager.h"
#include "game/frontend/rating_dialog.h"
#include "game/frontend/top_bar_script.h"
#include "game/save/preferences.h"
#include "tests/game/frontend/services_fixture.h"

using namespace engine;
using testing_support::logged_since;
using testing_support::ServicesWorld;

namespace {
// Fixture with the smallest menu the tests need. The component is attached but not run until a
// test calls frames(), which leaves room to write prefs, the level or the time scale first.
struct MainMenuWorld : ServicesWorld {
  Object* root = nullptr;
  MainMenu* menu = nullptr;
  Text* money = nullptr;
  Object* gift = nullptr;
  Object* settings = nullptr;
  Slider* music_slider = nullptr;
  Slider* sound_slider = nullptr;

  MainMenuWorld() {
    // Both singletons outlive a test, so they are dropped before the menu can read coins or a
    // level left by the one before.
    GameManager::ResetInstance();
    Preferences::ResetInstanceForTests();
    root = &t.world().create_object("Menu");
    money = &t.world().create_object("Money", root).add_component<Text>();
    gift = &t.world().create_object("Gift", root);
    gift->set_active(false);
    settings = &t.world().create_object("Settings", root);
    settings->set_active(false);
    music_slider = &t.world().create_object("Music", root).add_component<Slider>();
    sound_slider = &t.world().create_object("Sound", root).add_component<Slider>();
    // Set silently, so the starting positions raise no change event; the first frame of the menu
    // has to carry 0.8 and 0.6 to the services itself.
    music_slider->set_value_silently(0.8f);
    sound_slider->set_value_silently(0.6f);
    menu = &root->add_component<MainMenu>();
    menu->moneyText = money;
    menu->freeCoinsPanal = gift;
    // The field named RateUs holds the settings panel: SettingPanelOn and SettingPanelOff show and
    // hide this object.
    menu->RateUs = settings;
    menu->musicSlider = music_slider;
    menu->soundSlider = sound_slider;
  }
  // The listener's volume is global and MusicOff leaves it at 0, so it is put back for the tests
  // that follow.
  ~MainMenuWorld() { AudioListener::set_volume(1); }
};
}  // namespace

// The gift is 500 coins, 30 becoming 530, and needs both a stage of 0 or none and level 1. Giving
// it moves the stage to 1, which stops a second gift. With stage 0 at level 2 nothing is given and
// the stage stays 0, so the gift is not used up.
TEST(MainMenu, FirstPlayGiftIsGivenOnceAtLevelOneAndShownInTheSameStart) {
  struct Case {
    std::optional<int> stage;
    int level;
    bool gift;
    int stage_after;
  };
  const Case cases[] = {{{}, 1, true, 1}, {0, 1, true, 1}, {1, 1, false, 1}, {2, 1, false, 2}, {0, 2, false, 0}};
  for (const Case& c : cases) {
    MainMenuWorld m;
    m.set_switch("NO_OF_TIMES_PLAYED", c.stage);
    prefs().set_int("coins", 30);
    GameManager::Instance().CurrentLevel = c.level;
    m.t.frames(1);
    EXPECT_EQ(m.gift->active_self(), c.gift);
    // The balance is read from the live object and then from prefs, since a gift added only in
    // memory would be lost at the next launch.
    EXPECT_EQ(static_cast<int>(Preferences::Instance().Coins), c.gift ? 530 : 30);
    EXPECT_EQ(prefs().get_int("coins", 0), c.gift ? 530 : 30) << "saved";
    EXPECT_EQ(m.money->text, c.gift ? "530" : "30") << "the label is written after the gift";
    EXPECT_EQ(prefs().get_int("NO_OF_TIMES_PLAYED", -1), c.stage_after);
  }
}

TEST(MainMenu, StartRunsTimeAndSoundAgainAndPlaysTheMenuMusic) {
  MainMenuWorld m;
  // Time scale and pause are global and may be left over from a stopped game; both are set to the
  // wrong state here so that the menu's start has something to undo.
  set_time_scale(0);
  AudioListener::set_paused(true);
  m.t.frames(1);
  EXPECT_EQ(time_scale(), 1);
  EXPECT_FALSE(AudioListener::paused());
  EXPECT_EQ(device().target_frame_rate(), 60);
  EXPECT_TRUE(m.music->is_playing());
  EXPECT_EQ(m.music->clip.name, "music_menu");
}

// Each slider feeds its own service, music or effects, while MusicOff acts on the listener that
// all sound passes through. That is why it silences the effects too.
TEST(MainMenu, SlidersSetTheServicesVolumesInTheSameFrameAndMusicOffMutesEverything) {
  MainMenuWorld m;
  m.t.frames(1);
  EXPECT_FLOAT_EQ(m.music->volume, 0.8f);
  EXPECT_FLOAT_EQ(m.effects->volume, 0.6f);
  m.music_slider->set_value(0.25f);
  m.t.frames(1);
  EXPECT_FLOAT_EQ(m.music->volume, 0.25f);
  m.menu->MusicOn();  // does nothing
  m.menu->MusicOff();
  EXPECT_EQ(AudioListener::volume(), 0);
  m.menu->MusicOn();
  EXPECT_EQ(AudioListener::volume(), 0) << "nothing in the menu turns it up again";
}

// Share puts its text on the clipboard and opens no address: the list of opened addresses holds
// only the privacy and the store page, in the order of the calls.
TEST(MainMenu, ShareCopiesTheStorePageTextAndTheLinksOpenTheBuildsAddresses) {
  MainMenuWorld m;
  m.t.frames(1);
  m.menu->Share();
  const BuildConfig& build = m.t.world().build();
  const std::string expected = "Check outMorwick? \n" + build.setting_text("share_prefix") + "org.morwick.game";
  EXPECT_EQ(ShareText(), expected);
  EXPECT_EQ(clipboard().text(), expected);
  m.menu->OnPrivacyClick();
  m.menu->OnRAteClick();
  EXPECT_EQ(m.opened, (std::vector<std::string>{build.setting_text("privacy_url"), build.setting_text("store_url")}));
  // Searching backwards from position 0 can only match at the very start, so this is a starts-with
  // check.
  for (const std::string& address : m.opened) EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
}

TEST(MainMenu, SettingsButtonsOpenAndCloseThePanelAndPlayLeadsToTheModeScreen) {
  MainMenuWorld m;
  m.t.frames(1);
  m.menu->SettingPanelOn();
  EXPECT_TRUE(m.settings->active_self());
  m.menu->SettingPanelOff();
  EXPECT_FALSE(m.settings->active_self());
  m.menu->PlayBtn();
  // The button only requests the scene; the change is applied during the next frame.
  m.t.frames(1);
  EXPECT_EQ(m.t.world().scenes().active_name(), "ModeSelect");
}

namespace {
/// The name panel of the main menu with its top bar.
struct NamePanel : ServicesWorld {
  Object* panel = nullptr;
  Object* input = nullptr;
  Object* ok = nullptr;
  Text* prompt = nullptr;
  Text* bar_name = nullptr;
  NameManager* names = nullptr;

  // Bar and panel are both built inactive. The bar is activated here, once its three labels are
  // set, because it writes to them when enabled. The panel is left closed so that a test can first
  // store a name or the "nameSet" mark, which it reads on opening.
  NamePanel() {
    Object& bar = t.world().create_object("TopBar");
    bar.set_active(false);
    auto& top = bar.add_component<TopBarScript>();
    bar_name = &t.world().create_object("Name", &bar).add_component<Text>();
    top.nameText = bar_name;
    top.cashText = &t.world().create_object("Cash", &bar).add_component<Text>();
    top.GoldText = &t.world().create_object("Gold", &bar).add_component<Text>();
    bar.set_active(true);
    panel = &t.world().create_object("NamePanel");
    panel->set_active(false);
    Object& label = t.world().create_object("Prompt", panel);
    label.set_active(false);
    prompt = &label.add_component<Text>();
    auto& typer = label.add_component<TextTyper>();
    typer.textt = prompt;
    input = &t.world().create_object("Input", panel);
    input->add_component<InputField>();
    ok = &t.world().create_object("Ok", panel);
    names = &panel->add_component<NameManager>();
    names->topBarScript = &top;
    names->namePanel = panel;
    names->nameText = &typer;
    names->nameInput = input;
    names->okButton = ok;
    // One object serves as both the input and the placeholder, so the stored name is expected in
    // the field's own placeholder.
    names->placeholderText = input;
  }
  InputField& field() { return *input->get_component<InputField>(); }
};
}  // namespace

TEST(NameManager, PromptTypesAfterATenthAndTheInputAppearsAfterTwoSeconds) {
  NamePanel p;
  prefs().set_text("PlayerName", "Ada");
  p.panel->set_active(true);
  // No frame has run yet, so this and the next four checks cover what opening the panel does at
  // once.
  EXPECT_EQ(prefs().get_int("nameSet", 0), 1) << "marked shown when it opens";
  EXPECT_TRUE(p.prompt->object().active_self());
  EXPECT_EQ(p.field().placeholder, "Ada");
  EXPECT_FALSE(p.input->active_self());
  EXPECT_FALSE(p.ok->active_self());
  p.t.run_for(0.55);
  EXPECT_EQ(p.prompt->text, "") << "typing starts 0.5 s after the prompt is handed over at 0.1 s";
  p.t.run_for(0.1);
  EXPECT_EQ(p.prompt->text, "E");
  p.t.run_for(1.3);
  EXPECT_FALSE(p.ok->active_self());
  p.t.run_for(0.1);
  EXPECT_TRUE(p.input->active_self());
  EXPECT_TRUE(p.ok->active_self());
  p.t.run_for(5);
  EXPECT_EQ(p.prompt->text, "Enter your name......!");
}

TEST(NameManager, EmptyNameVibratesAndKeepsThePanelAndANameReachesTheTopBar) {
  NamePanel p;
  p.panel->set_active(true);
  // Past the 2 seconds after which the input and the button appear, the point at which a player
  // could first confirm.
  p.t.run_for(2.1);
  size_t since = log_count();
  p.names->SetName();
  EXPECT_TRUE(logged_since(since, "device: vibrate"));
  EXPECT_TRUE(p.panel->active_self());
  p.field().set_text("Morgan");
  // The log position is taken again; otherwise the vibration of the empty attempt would still be
  // found.
  since = log_count();
  p.names->SetName();
  EXPECT_FALSE(logged_since(since, "device: vibrate"));
  EXPECT_FALSE(p.panel->active_self());
  EXPECT_EQ(p.names->name, "Morgan");
  EXPECT_EQ(prefs().get_text("PlayerName"), "Morgan");
  // The default of -1 shows that a 0 was written and the key is not just missing.
  EXPECT_EQ(prefs().get_int("IsPlayerNameSet", -1), 0);
  EXPECT_EQ(p.bar_name->text, "Morgan");
}

TEST(NameManager, PanelShownBeforeHidesItselfAndTheStoredNameStays) {
  NamePanel p;
  prefs().set_int("nameSet", 1);
  p.panel->set_active(true);
  EXPECT_FALSE(p.panel->active_self());
  // Longer than the whole 2 second sequence, so a prompt timer still running after the panel hid
  // itself would show up as typed text.
  p.t.run_for(3);
  EXPECT_EQ(p.prompt->text, "");
  EXPECT_FALSE(prefs().has_key("PlayerName"));
}

// The labels are filled by enabling the bar, with no frame run in between. OpenUrl uses the
// build's privacy address until the component has one of its own, which then takes its place.
TEST(TopBarScript, ShowsTheStoredBalancesAndNameWhenEnabled) {
  ServicesWorld w;
  prefs().set_int("Cash", 120);
  prefs().set_int("Gold", 7);
  prefs().set_text("PlayerName", "Ada");
  Object& bar = w.t.world().create_object("TopBar");
  bar.set_active(false);
  auto& top = bar.add_component<TopBarScript>();
  Text* texts[3];
  for (int i = 0; i < 3; ++i) texts[i] = &w.t.world().create_object("T", &bar).add_component<Text>();
  top.nameText = texts[0], top.cashText = texts[1], top.GoldText = texts[2];
  bar.set_active(true);
  EXPECT_EQ(texts[0]->text, "Ada");
  EXPECT_EQ(texts[1]->text, "120");
  EXPECT_EQ(texts[2]->text, "7");
  top.OpenUrl();
  top.PrivacyPolicyURL = "https://example.org/other";
  top.OpenUrl();
  EXPECT_EQ(w.opened, (std::vector<std::string>{w.t.world().build().setting_text("privacy_url"),
                                                "https://example.org/other"}));
}

// The wait depends on the stored answer: 3 starts with none or "later" (2), 6 after "no" (3) and
// 10 after "yes" (1).
TEST(RatingDialog, CountsStartsUnderItsOwnKeyAndAsksAfterTheCountForTheLastAnswer) {
  struct Case {
    std::optional<int> response;
    int starts_to_prompt;
  };
  for (const Case c : {Case{{}, 3}, Case{2, 3}, Case{3, 6}, Case{1, 10}}) {
    ServicesWorld w;
    w.set_switch("RATING_RESPONSE", c.response);
    // The first-play stage has a similar name. If the dialog counted under that key, it would
    // begin at 2 and ask too early, and the gift stage of the main menu would change.
    prefs().set_int("NO_OF_TIMES_PLAYED", 2);  // the first-play stage
    int shown_at = 0;
    // Each pass stands for one visit: a new dialog runs its start and is destroyed, so the count
    // can only survive in prefs. Twelve passes leave room beyond the longest wait of 10, and
    // shown_at stays 0 if the prompt never comes.
    for (int start = 1; start <= 12 && !shown_at; ++start) {
      Object& o = w.t.world().create_object("Rate");
      Object& prompt = w.t.world().create_object("Prompt", &o);
      prompt.set_active(false);
      o.add_component<RatingDialog>().RateUsDilog = &prompt;
      w.t.frames(1);
      if (prompt.active_self()) shown_at = start;
      w.t.world().destroy(o);
    }
    EXPECT_EQ(shown_at, c.starts_to_prompt) << c.response.value_or(0);
    EXPECT_EQ(prefs().get_int("RATING_NO_OF_TIMES_PLAYED", -1), 0) << "counted again from 0 after the prompt";
    EXPECT_EQ(prefs().get_int("NO_OF_TIMES_PLAYED", 0), 2) << "the first-play stage is never touched";
  }
}

TEST(RatingDialog, AnswersAreStoredAndHideThePrompt) {
  ServicesWorld w;
  Object& prompt = w.t.world().create_object("Prompt");
  auto& rating = w.t.world().create_object("Rate").add_component<RatingDialog>();
  rating.RateUsDilog = &prompt;
  for (const auto& [tag, stored] : {std::pair{"yes", 1}, std::pair{"later", 2}, std::pair{"no", 3}}) {
    prompt.set_active(true);
    rating.eventHandler(tag);
    EXPECT_EQ(prefs().get_int("RATING_RESPONSE", 0), stored);
    EXPECT_FALSE(prompt.active_self());
  }
  prompt.set_active(true);
  // A tag outside the three known ones changes nothing: the prompt stays open and the last answer,
  // 3, is kept.
  rating.eventHandler("maybe");
  EXPECT_TRUE(prompt.active_self());
  EXPECT_EQ(prefs().get_int("RATING_RESPONSE", 0), 3);
  // A space becomes %20, not a plus sign, and a real plus is escaped as %2B, so the two cannot be
  // confused.
  EXPECT_EQ(rating.MyEscapeURL("a b+c/d"), "a%20b%2Bc%2Fd");
}

// The promotion is picked anew at each opening, and picture and address must come from the same
// entry.
TEST(ExitDialog, ShowsARandomPromotionAndOpensItsAddressAndWithoutOneIgnoresTheTap) {
  ServicesWorld w;
  Object& dialog = w.t.world().create_object("Exit");
  dialog.set_active(false);
  Object& picture = w.t.world().create_object("Picture", &dialog);
  auto& exit = dialog.add_component<ExitDialog>();
  exit._adsImage = &picture.add_component<Image>();
  exit.adsArray = {{AssetRef<Sprite>("star"), "https://example.org/a", ""},
                   {AssetRef<Sprite>("eye"), "https://example.org/b", ""}};
  std::set<int> chosen;
  // With an even pick, the chance that 20 openings all show the same one of the two is 2 in 2^20,
  // about 1 in 524,000.
  for (int i = 0; i < 20; ++i) {
    dialog.set_active(true);
    // ASSERT stops the test here, because the checks below take any index other than 0 to mean the
    // second promotion.
    ASSERT_TRUE(exit.random == 0 || exit.random == 1);
    chosen.insert(exit.random);
    EXPECT_EQ(exit._adsImage->sprite.name, exit.random == 0 ? "star" : "eye");
    exit.OnAdsButtonClick();
    EXPECT_EQ(w.opened.back(), exit.random == 0 ? "https://example.org/a" : "https://example.org/b");
    dialog.set_active(false);
  }
  EXPECT_EQ(chosen.size(), 2u);
  exit.adsArray.clear();
  // Emptied so that the last check sees only what the tap without a promotion does.
  w.opened.clear();
  dialog.set_active(true);
  EXPECT_FALSE(picture.active_self()) << "no picture";
  exit.OnAdsButtonClick();
  EXPECT_TRUE(w.opened.empty());
}

TEST(MainMenu, AdsAtEachMoment) {
  // The start asks for the native banner and the banner; each of these buttons takes an ad break.
  using Button = void (MainMenu::*)();
  for (const Button button : {&MainMenu::PlayBtn, &MainMenu::SettingPanelOn, &MainMenu::Share}) {
    MainMenuWorld m;
    // With a video ready the break could show that instead; without one it has to ask for an
    // interstitial, which the ad client can report.
    m.video->set_ready("defaultVideo", false);
    m.t.frames(1);
    EXPECT_TRUE(m.ads->is_loading(AdChannel::NativeBanner));
    EXPECT_TRUE(m.ads->is_loading(AdChannel::Banner));
    // Nothing is loading before the tap, so the request found afterwards comes from the button and
    // not from the menu's start.
    EXPECT_FALSE(m.ads->is_loading(AdChannel::Interstitial));
    (m.menu->*button)();
    EXPECT_TRUE(m.ads->is_loading(AdChannel::Interstitial)) << "the break, with no video ready";
  }
  // A fresh menu, as the ones above already have an interstitial on its way.
  MainMenuWorld m;
  m.t.frames(1);
  m.menu->SettingPanelOff();
  m.menu->OnPrivacyClick();
  EXPECT_FALSE(m.ads->is_loading(AdChannel::Interstitial)) << "closing and links take no break";
}
