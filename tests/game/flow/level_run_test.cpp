// The level run on a small fixture: briefing, countdown, warning, loss, win, unlock and coins.
#include <gtest/gtest.h>

#include "backends/null/null_audio_output.h"
#include "engine/anim/animation_controller.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/flow/game_manager.h"
#include "game/flow/escape_objectives.h"
#include "game/flow/level_manager.h"
#include "game/player/interact_script.h"
#include "game/save/preferences.h"
#include "game/story/dialouge.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The defaults describe a plain timed level, so a test that cares only about the number of levels
// can build a vector of that size.
struct LevelSpec {
  int objective = 1;
  bool timed = true;
  float time = 300;
};

/// A gameplay scene in miniature: panels, texts, battery, sounds and `levels` levels.
struct LevelRun {
  TestWorld t;
  LevelManager* lm = nullptr;
  Object* root = nullptr;
  // Filled from the name list in the constructor. Objects made outside that list, such as the
  // battery and both coin texts, are reached through their own pointers instead.
  std::map<std::string, Object*> o;
  Text* timer_txt = nullptr;
  Text* coins_txt = nullptr;
  Text* complete_coins = nullptr;
  Image* battery = nullptr;
  AudioSource* fx = nullptr;
  Text* dialogue_line = nullptr;

  // start_level counts from 1 and matters only when no level was chosen, that is, while
  // SessionStatus is 0.
  explicit LevelRun(std::vector<LevelSpec> levels, int start_level = 1) {
    // Both singletons outlive a world, so coins, levels and status from an earlier run would leak
    // in. Tests store their own values after this constructor and before open().
    GameManager::ResetInstance();
    Preferences::ResetInstanceForTests();
    BuildConfig build = t.world().build();
    build.scenes = {{"Fixture", "tests/game/flow/empty_scene.json"}};
    t.world().set_build_config(build);
    // The load is applied before any object is made, so the fixture belongs to the loaded scene
    // and no load is left pending. NextLevel's test relies on that when it looks for a pending
    // load.
    t.world().scenes().load(0);
    t.world().scenes().apply_pending();
    // The null output needs no sound device, while sources still report whether they are playing,
    // which is how the tests detect the win and loss sounds.
    t.world().add_system(std::make_unique<AudioSystem>(std::make_unique<NullAudioOutput>()), system_order::kAudio);
    root = &t.world().create_object("GameController");
    root->set_tag("GameController");
    root->set_active(false);  // fields first, then creation, as a scene file does
    for (const char* name : {"LevelComplete", "FinalComplete", "LevelFailed", "GameExit", "Instruction_Panel",
                             "LoadingScreen", "Timer", "Background", "CountDown", "BatteryLow", "Intro", "Player"}) {
      o[name] = &t.world().create_object(name, root);
      // Everything but the background and the player starts hidden, so a panel found active was
      // shown by the run itself.
      o[name]->set_active(std::string(name) == "Background" || std::string(name) == "Player");
    }
    timer_txt = &o["Timer"]->add_component<Text>();
    battery = &t.world().create_object("Battery", root).add_component<Image>();
    coins_txt = &t.world().create_object("Coins", root).add_component<Text>();
    // A second object named "Coins", under the complete panel: it shows the balance there, while
    // the first is the scene's running display.
    complete_coins = &t.world().create_object("Coins", o["LevelComplete"]).add_component<Text>();
    fx = &t.world().create_object("Fx", root).add_component<AudioSource>();
    auto& instruction = t.world().create_object("Text", o["Instruction_Panel"]).add_component<Text>();

    // The dialogue box and the level-1 intro trigger.
    Object& box = t.world().create_object("DialogueBox", root);
    auto& dm = box.add_component<DialougeManger>();
    dm.nameText = &t.world().create_object("Name", &box).add_component<Text>();
    dialogue_line = &t.world().create_object("Line", &box).add_component<Text>();
    dm.dialougeText = dialogue_line;
    dm.animator = &box.add_component<AnimationController>();
    Object& intro = t.world().create_object("IntroDialogue", root);
    // A single sentence starting with "Y", the letter the intro test looks for as the first one
    // typed.
    intro.add_component<DialougeTrigger>().dialouge = {"Morwick", {"You came back."}};

    lm = &root->add_component<LevelManager>();
    lm->StartLevel = start_level;
    lm->PlayerMain = o["Player"];
    // These groups are filled by position, not by name. Several neighbours have the same type, so
    // swapping two of them would compile and fail only in the tests.
    lm->Game_Elements = {o["LevelComplete"], o["FinalComplete"], o["LevelFailed"], o["GameExit"],
                         o["Instruction_Panel"], o["LoadingScreen"], o["Timer"], timer_txt, &instruction};
    lm->SFX_Elements = {o["Background"], fx, "level_complete", "game_over", o["CountDown"]};
    lm->cashText = coins_txt;
    lm->batteryimg = battery;
    lm->batterylowText = o["BatteryLow"];
    lm->Lvl1CutScene = o["Intro"];
    lm->LevelDialoug = {&intro};
    lm->LevelCompleteCoins = complete_coins;
    // Level i + 1 gets a spawn point at x = i, so the player's x tells which level was chosen:
    // level 2 puts the player at x = 1.
    for (size_t i = 0; i < levels.size(); ++i) {
      Object& level = t.world().create_object("Level" + std::to_string(i + 1), root);
      level.set_active(false);
      Object& spawn = t.world().create_object("Spawn" + std::to_string(i + 1), root);
      spawn.transform().set_position({static_cast<float>(i), 0, 2});
      lm->Levels.push_back({&level, &spawn, levels[i].objective, levels[i].timed, levels[i].time,
                            "Brief " + std::to_string(i + 1)});
    }
  }
  /// Opens the scene: creation now, start and the first tick in the first frame.
  void open() {
    root->set_active(true);
    t.frames(1);
  }
  // Closes the briefing, which sets time running again. Without it the clock stays where the first
  // tick left it.
  void play() {
    lm->HideInstruction();
  }
  /// Whole seconds of game time at 1/64 s frames (exact in binary).
  void seconds(double s) { t.run_for(s, 1.0f / 64); }
};

}  // namespace

TEST(LevelRun, BriefingFreezesPlayAndPlacesThePlayer) {
  LevelRun r({{1, true, 300}, {1, false, 0}});
  GameManager::Instance().CurrentLevel = 2;
  // A status of 1 marks CurrentLevel as chosen; with 0 the manager would fall back to StartLevel.
  GameManager::Instance().SessionStatus = 1;
  r.open();
  EXPECT_EQ(r.lm->Current, 2);
  EXPECT_EQ(time_scale(), 0);
  EXPECT_TRUE(AudioListener::paused());
  EXPECT_TRUE(r.o["Instruction_Panel"]->active_self());
  EXPECT_EQ(r.lm->Game_Elements.InstructionText->text, "Brief 2");
  EXPECT_FALSE(r.o["Timer"]->active_self()) << "level 2 is untimed";
  EXPECT_TRUE(r.t.world().find("GameController/Level2")->active_self());
  EXPECT_FLOAT_EQ(r.o["Player"]->transform().position().x, 1);
  r.play();
  EXPECT_EQ(time_scale(), 1);
  EXPECT_FALSE(AudioListener::paused());
  EXPECT_FALSE(r.o["Instruction_Panel"]->active_self());
}

TEST(LevelRun, OpeningWithoutTheLevelScreenPlaysStartLevel) {
  LevelRun r(std::vector<LevelSpec>(3), 3);
  GameManager::Instance().CurrentLevel = 1;  // SessionStatus is 0: no level was chosen
  r.open();
  EXPECT_EQ(r.lm->Current, 3);
  // The fallback is written back too, so code that reads the shared manager later sees the level
  // really being played.
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 3);
}

TEST(LevelRun, CountdownTicksOncePerSecondWithMinutesAndSeconds) {
  LevelRun r({{1, true, 300}});
  r.open();
  EXPECT_EQ(r.timer_txt->text, "04:59") << "the first tick comes at once, even frozen";
  r.t.frames(120);
  EXPECT_EQ(r.timer_txt->text, "04:59") << "frozen behind the briefing";
  r.play();
  // 59 more ticks take 299 seconds down to 240, which reads 04:00. The extra 0.01 s keeps the
  // check clear of the tick's own frame.
  r.seconds(59.01);
  EXPECT_EQ(r.timer_txt->text, "04:00");
  EXPECT_FLOAT_EQ(r.battery->fill_amount(), 1) << "full above 100 seconds";
}

TEST(LevelRun, WarningComesAtFifteenSecondsAndNeverBefore) {
  LevelRun r({{1, true, 17}});
  r.open();  // 16 left
  r.play();
  EXPECT_FALSE(r.o["BatteryLow"]->active_self());
  EXPECT_FALSE(r.o["CountDown"]->active_self());
  EXPECT_NE(r.timer_txt->color, Color::red());
  r.seconds(1.01);  // 15 left
  EXPECT_EQ(r.timer_txt->text, "00:15");
  EXPECT_EQ(r.timer_txt->color, Color::red());
  EXPECT_TRUE(r.o["BatteryLow"]->active_self());
  EXPECT_TRUE(r.o["CountDown"]->active_self());
  // Below 100 seconds the fill is the time left divided by 100, so 15 seconds give 0.15.
  EXPECT_NEAR(r.battery->fill_amount(), 0.15f, 1e-6f);
}

TEST(LevelRun, RunningOutLosesAndShowsTheFailedPanelTwoSecondsLater) {
  LevelRun r({{1, true, 3}});
  r.open();
  r.play();
  // The opening tick has already taken 3 down to 2, so two more seconds reach zero and lose the
  // level.
  r.seconds(2.01);
  EXPECT_EQ(r.timer_txt->text, "00:00");
  EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
  EXPECT_FALSE(r.o["CountDown"]->active_self());
  EXPECT_FALSE(r.o["Background"]->active_self());
  EXPECT_TRUE(r.fx->is_playing()) << "the failure sound";
  // This brings the run to 3.91 s after the briefing, just short of the panel's time at 4 s; the
  // next 0.2 s carries it past.
  r.seconds(1.9);
  EXPECT_FALSE(r.o["LevelFailed"]->active_self());
  r.seconds(0.2);
  EXPECT_TRUE(r.o["LevelFailed"]->active_self());
  EXPECT_EQ(time_scale(), 0);
  EXPECT_FALSE(r.lm->is_invoking("GameTimer"));
  EXPECT_EQ(Preferences::Instance().Coins, 0);
}

TEST(LevelRun, ZeroTimeLosesOnTheFirstTickAndZeroObjectivesNeverCountDown) {
  LevelRun zero({{1, true, 0}});
  // The first tick would take the count from 0 to -1, so this covers both the loss and the lower
  // limit of the display.
  zero.open();
  EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
  EXPECT_EQ(zero.timer_txt->text, "00:00") << "the clock never reads below zero";

  // Building a second run resets the shared GameManager, so everything about the first run has to
  // be checked before this line.
  LevelRun idle({{0, true, 30}});
  idle.open();
  idle.play();
  // Longer than the 30 seconds on the clock, so a running countdown would have ended in a loss by
  // now.
  idle.seconds(40);
  EXPECT_EQ(idle.timer_txt->text, "00:30");
  EXPECT_FALSE(idle.o["LevelComplete"]->active_self());
  EXPECT_FALSE(idle.o["LevelFailed"]->active_self());
}

TEST(LevelRun, WinPaysAndUnlocksOnlyWhenTheHighestUnlockedLevelIsWon) {
  struct Case {
    int level;
    int unlocked;
    int expect_unlocked;
    int expect_coins;
    int expect_thumbs;
    const char* panel;
  };
  // The unlock needs the won level to equal the highest unlocked one and a further level to exist:
  // 3 of 3 opens 4, 2 of 5 changes nothing, and 10 of 10 has nothing left to open.
  const Case cases[] = {
      {3, 3, 4, 200, 1, "LevelComplete"},  // the newest level: unlock, badge, coins
      {2, 5, 5, 200, 0, "LevelComplete"},  // a replay: coins only
      {10, 10, 10, 0, 0, "FinalComplete"}, // the last level: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Untimed levels, so the clock cannot end the run before the win.
    LevelRun r(std::vector<LevelSpec>(10, LevelSpec{1, false, 0}));
    r.t.prefs().set_int("level", c.unlocked);
    GameManager::Instance().CurrentLevel = c.level;
    GameManager::Instance().SessionStatus = 1;
    r.open();
    r.play();
    // Stands in for a level's own script: one objective is taken off and the manager is then told
    // to check. The count alone is not what ends the level here.
    r.lm->Objectives -= 1;
    r.lm->OnLevelCheck();
    EXPECT_TRUE(r.fx->is_playing()) << "the completion sound";
    // The result comes two seconds after the win, so the panel, coins and unlock are read just
    // past that.
    r.seconds(2.05);
    EXPECT_TRUE(r.t.world().find(std::string("GameController/") + c.panel)->active_self());
    EXPECT_EQ(time_scale(), 0);
    EXPECT_EQ(Preferences::Instance().Level, c.expect_unlocked);
    // Checked in the live object and in the store, since a value held only in memory would be lost
    // on the next start.
    EXPECT_EQ(r.t.prefs().get_int("level"), c.expect_unlocked);
    EXPECT_EQ(Preferences::Instance().Coins, c.expect_coins);
    EXPECT_EQ(r.t.prefs().get_int("IsThumbsup"), c.expect_thumbs);
    if (c.expect_coins) {
      EXPECT_EQ(r.complete_coins->text, "200");
    }
  }
}

TEST(LevelRun, ALevelEndsWithoutItsSoundsTextsAndImages) {
  // Win and loss, with every presentation reference of the scene left empty.
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "win" : "loss");
    // Two levels, so winning the first leads to the ordinary panel and not to the final one.
    LevelRun r({{1, true, 3}, {1, true, 3}});
    // Cleared after the fixture has filled them but before open(), so the manager meets the gaps
    // from its creation onwards.
    r.lm->SFX_Elements = {};
    r.lm->Game_Elements.Timer = nullptr;
    r.lm->Game_Elements.Timer_txt = nullptr;
    r.lm->Game_Elements.InstructionText = nullptr;
    r.lm->cashText = nullptr;
    r.lm->batteryimg = nullptr;
    r.lm->batterylowText = nullptr;
    r.lm->LevelCompleteCoins = nullptr;
    const size_t mark = log_count();
    r.open();
    r.play();
    if (win) {
      r.lm->Objectives -= 1;
      r.lm->OnLevelCheck();
    }
    // A win needs only the two-second delay. A loss first needs the two seconds left after the
    // opening tick and then the same delay, 4 s in all.
    r.seconds(win ? 2.05 : 4.1);
    EXPECT_TRUE(r.o[win ? "LevelComplete" : "LevelFailed"]->active_self()) << "the result still comes";
    EXPECT_EQ(time_scale(), 0);
    std::map<std::string, int> warnings;
    for (const LogLine& l : log_lines_since(mark)) {
      EXPECT_NE(l.level, LogLevel::Error) << l.text;
      // Counted by full text, so a reference that warned on every frame would show up as a count
      // above 1.
      if (l.text.find("is empty; skipped") != std::string::npos) ++warnings[l.text];
    }
    EXPECT_TRUE(warnings.count("LevelManager on 'GameController': optional reference 'SFX_Elements.FXAudioSource' is "
                               "empty; skipped"));
    EXPECT_TRUE(warnings.count("LevelManager on 'GameController': optional reference 'cashText' is empty; skipped"))
        << "named by its field, though read every frame";
    for (const auto& [text, count] : warnings) EXPECT_EQ(count, 1) << text;
  }
}

TEST(LevelRun, WinRewardAndBadgeCountHoldAtTheIntLimitOfATamperedStore) {
  LevelRun r(std::vector<LevelSpec>(10, LevelSpec{1, false, 0}));
  r.t.prefs().set_int("level", 3);
  // Only 47 below the int limit, so a reward of 200 would overflow if it were simply added.
  r.t.prefs().set_int("coins", 2147483600);
  r.t.prefs().set_int("IsThumbsup", 2147483647);
  GameManager::Instance().CurrentLevel = 3;
  GameManager::Instance().SessionStatus = 1;
  r.open();
  r.play();
  r.lm->Objectives -= 1;
  r.lm->OnLevelCheck();
  r.seconds(2.05);
  EXPECT_EQ(r.t.prefs().get_int("coins"), 2147483647) << "not wrapped round to a negative balance";
  EXPECT_EQ(r.complete_coins->text, "2147483647");
  EXPECT_EQ(r.t.prefs().get_int("IsThumbsup"), 2147483647);
  // The unlock is not held back by the coins and the badge count standing at their limits.
  EXPECT_EQ(r.t.prefs().get_int("level"), 4);
}

TEST(LevelRun, FirstPlayOfLevelOneShortensTheClockAndStartsTheIntroOnce) {
  LevelRun r({{1, true, 300}, LevelSpec{}});
  // Stored before open(), as it decides whether this counts as the first play.
  r.t.prefs().set_int("NO_OF_TIMES_PLAYED", 1);
  r.open();
  r.play();
  // The first play replaces the running clock with 128 seconds. The ordinary run below keeps 299,
  // its 300 less the opening tick.
  EXPECT_FLOAT_EQ(r.lm->LevelTime, 128);
  EXPECT_TRUE(r.o["Intro"]->active_self());
  EXPECT_EQ(r.t.prefs().get_int("NO_OF_TIMES_PLAYED"), 2);
  EXPECT_EQ(r.dialogue_line->text, "Y") << "the intro dialogue has started typing";
  r.seconds(1.01);
  EXPECT_EQ(r.timer_txt->text, "02:07");

  LevelRun again({{1, true, 300}, LevelSpec{}});
  again.t.prefs().set_int("NO_OF_TIMES_PLAYED", 2);
  again.open();
  again.play();
  EXPECT_FLOAT_EQ(again.lm->LevelTime, 299);
  EXPECT_FALSE(again.o["Intro"]->active_self());
}

TEST(LevelRun, NextLevelAdvancesExceptOnTheLastLevel) {
  LevelRun r(std::vector<LevelSpec>(2));
  GameManager::Instance().CurrentLevel = 2;
  GameManager::Instance().SessionStatus = 1;
  r.open();
  r.lm->NextLevel();
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
  EXPECT_FALSE(r.o["LoadingScreen"]->active_self());
  EXPECT_FALSE(r.t.world().scenes().load_pending());

  // Its constructor resets the shared manager, so no level is chosen and the run starts from
  // StartLevel, 1 of 2.
  LevelRun first(std::vector<LevelSpec>(2));
  first.open();
  first.lm->NextLevel();
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
  // Marks the new level as chosen; with 0 the reloaded scene would go back to StartLevel.
  EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
  EXPECT_TRUE(first.o["LoadingScreen"]->active_self());
  EXPECT_TRUE(first.t.world().scenes().load_pending());
}

TEST(LevelRun, LevelOutsideTheSceneIsClampedWithAWarning) {
  LevelRun r(std::vector<LevelSpec>(3));
  GameManager::Instance().CurrentLevel = 99;
  GameManager::Instance().SessionStatus = 1;
  const size_t before = log_count();
  r.open();
  EXPECT_EQ(r.lm->Current, 3);
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 3);
  bool warned = false;
  for (const auto& l : log_lines_since(before))
    warned |= l.level == LogLevel::Warning && l.text.find("level 99 does not exist") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST(LevelRun, InstanceMakesABareManagerWhenNoneIsRegistered) {
  TestWorld t;
  // Cleared by hand so that Instance() has to create a manager instead of returning one from an
  // earlier world.
  LevelManager::instance = nullptr;
  GameManager::ResetInstance();
  LevelManager& made = LevelManager::Instance();
  EXPECT_EQ(made.StartLevel, 1);
  EXPECT_EQ(&LevelManager::Instance(), &made) << "registered once made";
  // Replacing the scene destroys the manager, so the reference "made" must not be used after this
  // line.
  t.world().scenes().make_empty("next");
  EXPECT_FALSE(LevelManager::instance) << "gone with its scene";
}

TEST(LevelRun, GameManagerOutlivesSceneLoads) {
  TestWorld t;
  GameManager::ResetInstance();
  GameManager::Instance().CurrentLevel = 4;
  t.world().scenes().load("MainMenu");
  // The load is only queued by the call above; this frame carries it out, so the level number is
  // read after the change of scene.
  t.frames(1);
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 4);
}

TEST(GameTutorialTest, StepsInOrderCompleteTheObjective) {
  LevelRun r({{1, false, 0}});
  // Added under the inactive root, so its panel and messages are in place before it starts.
  auto& tutorial = r.t.world().create_object("Tutorial", r.root).add_component<GameTutorial>();
  tutorial.MsgPanel = &r.t.world().create_object("MsgPanel", r.root);
  for (int i = 0; i < 3; ++i) {
    Object& m = r.t.world().create_object("Msg" + std::to_string(i + 1), tutorial.MsgPanel.get());
    m.set_active(false);
    tutorial.Instruction.emplace_back(&m);
  }
  r.open();
  EXPECT_TRUE(tutorial.Instruction[0]->active_self());
  // x is the number of the step expected next, and a call with any other number has no effect.
  EXPECT_EQ(tutorial.x, 1);
  tutorial.ShowInstruction(2);  // out of order: ignored
  EXPECT_TRUE(tutorial.nextMsg);
  tutorial.ShowInstruction(1);
  EXPECT_EQ(time_scale(), 1) << "a step also ends the briefing's freeze";
  EXPECT_FALSE(tutorial.MsgPanel->active_self());
  // The number is right this time, but step 2 counts only once its message is up, three seconds
  // after step 1. x therefore stays at 2.
  tutorial.ShowInstruction(2);  // too early: the next message is not up yet
  EXPECT_EQ(tutorial.x, 2);
  r.seconds(3.05);
  EXPECT_TRUE(tutorial.Instruction[1]->active_self());
  tutorial.ShowInstruction(2);
  r.seconds(3.05);
  tutorial.ShowInstruction(3);
  // The last step does not complete the objective at once; the count drops only after the same
  // three-second wait.
  EXPECT_EQ(r.lm->Objectives, 1);
  r.seconds(3.05);
  EXPECT_EQ(r.lm->Objectives, 0);
  r.seconds(2.05);
  EXPECT_TRUE(r.o["FinalComplete"]->active_self()) << "a one-level run: its only level is the last";
}

namespace {
/// The player's hands, for their task flags only (switched off: no look ray, no goal report).
interactScript& hands(LevelRun& r) {
  // Made under the inactive root and switched off before open(), so the component never runs and
  // serves purely as a holder of flags. Call this before opening the scene.
  Object& o = r.t.world().create_object("Hands", r.root);
  auto& h = o.add_component<interactScript>();
  h.set_enabled(false);
  return h;
}
}  // namespace

TEST(EscapeObjectivesTest, EachStepOutCompletesOneObjectiveAndTheLastWinsTheLevel) {
  LevelRun r({{7, true, 300}, {7, true, 300}});
  interactScript& h = hands(r);
  // Put on the level object itself, which stays inactive until the manager shows the level, so it
  // begins with the level.
  r.lm->Levels[0].LevelObject->add_component<EscapeObjectives>();
  r.open();
  r.play();
  r.seconds(1);
  EXPECT_EQ(r.lm->Objectives, 7);
  // The key is one step and a "family" of 2 counts as two, so 7 drops to 4.
  h.isGoldenKeyPicked = true;
  r.t.prefs().set_int("family", 2);
  r.seconds(1);
  EXPECT_EQ(r.lm->Objectives, 4);
  // Two items and one more for "family" going from 2 to 3 take 4 down to 1. Steps already counted
  // are not counted again.
  h.isCodePapperPicked = h.isCutterPicked = true;
  r.t.prefs().set_int("family", 3);
  r.seconds(1);
  EXPECT_EQ(r.lm->Objectives, 1);
  EXPECT_FALSE(r.o["LevelComplete"]->active_self());
  h.isHammerPicked = true;
  // Covers both the frame that notices the hammer and the two-second wait for the result.
  r.seconds(2.1);
  EXPECT_EQ(r.lm->Objectives, 0);
  EXPECT_TRUE(r.o["LevelComplete"]->active_self());
  EXPECT_EQ(Preferences::Instance().Coins, 200) << "paid once, however many frames follow";
  EXPECT_EQ(Preferences::Instance().Level, 2);
}

TEST(EscapeObjectivesTest, StepsDoneAfterTheBatteryDiedDoNotTurnTheLossIntoAWin) {
  // A single level, where a win would show the final panel, so both win panels are checked below.
  LevelRun r({{7, true, 2}});
  interactScript& h = hands(r);
  r.lm->Levels[0].LevelObject->add_component<EscapeObjectives>();
  r.open();
  r.play();
  // The opening tick leaves 1 second, so the loss comes at 1 s and its panel at 3 s. At 2.5 s the
  // level is lost but nothing is shown yet, which is when a late win could slip in.
  r.seconds(2.5);
  ASSERT_EQ(GameManager::Instance().GameStatus, "Loose");
  h.isGoldenKeyPicked = h.isCodePapperPicked = h.isCutterPicked = h.isHammerPicked = true;
  r.t.prefs().set_int("family", 3);
  r.seconds(2);
  // None of the late steps is counted, so the number of objectives stays at its starting value.
  EXPECT_EQ(r.lm->Objectives, 7);
  EXPECT_TRUE(r.o["LevelFailed"]->active_self());
  EXPECT_FALSE(r.o["LevelComplete"]->active_self());
  EXPECT_FALSE(r.o["FinalComplete"]->active_self());
  EXPECT_EQ(Preferences::Instance().Coins, 0);
}
