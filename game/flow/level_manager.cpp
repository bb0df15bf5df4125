/*
 * Runs a level from briefing to result, and walks a tutorial through its instructions.
 * LevelManager settles the level in on_create; on_start places the player, switches the level's
 * object on and freezes time behind the briefing until HideInstruction. GameTimer then counts down
 * each second. The timer, EscapeObjectives and the tutorial report to OnLevelCheck, which starts
 * OnLevelStatus once the objectives are done or the status is "Loose"; that records progress,
 * shows a panel and stops time. GameManager keeps level number and status across scene loads, so
 * on_start must clear the old status.
 */
#include "game/flow/level_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"
#include "engine/prefs/prefs.h"
#include "game/flow/game_manager.h"
#include "game/save/preferences.h"
#include "game/side/bus_selection.h"
#include "game/story/dialouge.h"

MORWICK_COMPONENT(LevelManager);
MORWICK_COMPONENT(GameTutorial);

engine::Ref<LevelManager> LevelManager::instance;

namespace {
constexpr float kWarningSeconds = 15;
constexpr float kBatterySeconds = 100;  // the battery shows full above this
constexpr int kWinCoins = 200;
constexpr float kFirstPlayTime = 128;

// Panels the game cannot go on without are required: an empty one ends the call, logged with
// its field. Presentation (a sound object, a text) is optional and skipped when empty.
void show(const engine::Ref<engine::Object>& o, bool visible) { o->set_active(visible); }
void show(const engine::Component& owner, const engine::Ref<engine::Object>& o, bool visible) {
  if (engine::Object* target = owner.optional_ref(o)) target->set_active(visible);
}
}  // namespace

void LevelManager::describe(engine::SchemaBuilder<LevelManager>& s) {
  s.field("usingBusSelection", &LevelManager::usingBusSelection)
      .field("PlayerMain", &LevelManager::PlayerMain).required()
      .field("Game_Elements", &LevelManager::Game_Elements)
      .field("SFX_Elements", &LevelManager::SFX_Elements)
      .field("Levels", &LevelManager::Levels)
      .state("Current", &LevelManager::Current)
      .state("isTimerEnabled", &LevelManager::isTimerEnabled)
      .field("StartLevel", &LevelManager::StartLevel)
      .state("LevelTime", &LevelManager::LevelTime)
      .state("Objectives", &LevelManager::Objectives)
      .field("cashText", &LevelManager::cashText).optional()
      .field("batteryimg", &LevelManager::batteryimg).optional()
      .field("batterylowText", &LevelManager::batterylowText).optional()
      .field("Lvl1CutScene", &LevelManager::Lvl1CutScene).optional()
      .field("LevelDialoug", &LevelManager::LevelDialoug).optional()
      .field("LevelCompleteCoins", &LevelManager::LevelCompleteCoins).optional()
      .state("allAudioSource", &LevelManager::allAudioSource)
      .state("IsFall", &LevelManager::IsFall)
      .state("IsGameOver", &LevelManager::IsGameOver)
      .method("HideInstruction", &LevelManager::HideInstruction)
      .method("PauseGame", &LevelManager::PauseGame)
      .method("ResumeGame", &LevelManager::ResumeGame)
      .method("RetryLevel", &LevelManager::RetryLevel)
      .method("NextLevel", &LevelManager::NextLevel)
      .method("MainMenu", &LevelManager::MainMenu)
      .method("OnLevelCheck", &LevelManager::OnLevelCheck)
      .method("GameTimer", &LevelManager::GameTimer)
      .method("StopAllSounds", &LevelManager::StopAllSounds)
      .method("SpawnPlayer", &LevelManager::SpawnPlayer)
      .method("ActivateLevel", &LevelManager::ActivateLevel)
      .method("ShowInstruction", &LevelManager::ShowInstruction)
      .method("UpdateLevel", &LevelManager::UpdateLevel)
      .method("OnLevelStatus", &LevelManager::OnLevelStatus)
      .calls_later("GameTimer");
}

LevelManager& LevelManager::Instance() {
  if (!instance) {
    // No gameplay scene: a bare manager that plays level 1.
    engine::Object& o = engine::world().create_object("LevelManager");
    o.set_active(false);  // fields first, then creation
    o.add_component<LevelManager>().StartLevel = 1;
    o.set_active(true);
  }
  return *instance;
}

void LevelManager::on_create() {
  instance = this;
  GameManager& game = GameManager::Instance();
  // Any status but 1 means no level was chosen in this process, so the scene's StartLevel wins
  // over the number GameManager holds.
  if (game.SessionStatus != 1) game.CurrentLevel = StartLevel;
  Current = game.CurrentLevel;
  // A tampered store or a hand-typed --level can name a level the scene does not have.
  if (!Levels.empty() && !has_level()) {
    const int clamped = std::clamp(Current, 1, level_count());
    engine::log_warning("level {} does not exist (the scene has levels 1 to {}); playing level {}", Current,
                        level_count(), clamped);
    Current = clamped;
    // Written back so that other readers of GameManager get the level really played: with levels 1
    // to 7, a stored 9 becomes 7 here too.
    game.CurrentLevel = clamped;
  }
}

void LevelManager::on_start() {
  // GameManager outlives the scene. A "Loose" left from the last run would keep GameTimer from
  // counting and EscapeObjectives from reporting.
  GameManager::Instance().GameStatus.clear();
  if (!has_level()) {
    engine::log_warning("LevelManager on '{}' has no level data: nothing to play", object().name());
    return;
  }
  isTimerEnabled = level().isTimeBased;
  show(*this, Game_Elements.Timer, isTimerEnabled);
  SpawnPlayer();
  ActivateLevel();
  ShowInstruction();
  // Started last, when LevelTime and Objectives are set. The delay is 0, so the first tick takes a
  // second at once: a level of 60 s first reads 00:59.
  if (isTimerEnabled) invoke_repeating("GameTimer", 0, 1);
}

void LevelManager::SpawnPlayer() {
  engine::Transform& spawn = level().SpawnPoint->transform();
  engine::Object* moved = PlayerMain.get();
  if (usingBusSelection) {
    // The vehicle the selection screen left chosen. A scene with fewer vehicles than the
    // selection offers drives its last one rather than reaching past its children.
    const int count = static_cast<int>(PlayerMain->child_count());
    if (count == 0) {
      engine::log_warning("'{}' holds no vehicle to drive", PlayerMain->name());
      return;
    }
    int vehicle = BusSelection::vehcileNumber;
    if (vehicle < 1 || vehicle > count) {
      engine::log_warning("vehicle {} is not under '{}' (it has {}); driving vehicle {}", vehicle, PlayerMain->name(),
                          count, std::clamp(vehicle, 1, count));
      vehicle = std::clamp(vehicle, 1, count);
    }
    // Vehicle numbers start at 1, children at 0: number 5 with three vehicles is clamped to 3 and
    // takes child 2.
    moved = &PlayerMain->child(static_cast<size_t>(vehicle - 1));
    moved->set_active(true);
  }
  moved->transform().set_position(spawn.position());
  moved->transform().set_rotation(spawn.rotation());
}

// Switching the object on also runs a LevelLayout it carries. Objectives and LevelTime are working
// copies that the run counts down; the level's data keeps its values.
void LevelManager::ActivateLevel() {
  show(level().LevelObject, true);
  Objectives = level().Objective;
  LevelTime = level().LevelTime;
}

void LevelManager::ShowInstruction() {
  engine::AudioListener::set_paused(true);
  if (auto* text = optional_ref(Game_Elements.InstructionText)) text->text = level().Instruction;
  show(Game_Elements.Instruction_Panel, true);
  // Time is frozen last, after the required panel: if that is empty the call ends first, and the
  // game is not frozen behind a briefing nobody can close.
  engine::set_time_scale(0);
}

void LevelManager::HideInstruction() {
  engine::AudioListener::set_paused(false);
  engine::set_time_scale(1);
  show(Game_Elements.Instruction_Panel, false);
  // Only a scene with the intro plays it: the vehicle scenes run levels too, and must neither
  // use up the first play of the house nor reach for an intro they do not have.
  if (!Lvl1CutScene.was_set()) return;
  // Exactly 1 is needed, and 2 is stored below, so the intro plays once. The default of 0 does not
  // start it.
  if (engine::prefs().get_int("NO_OF_TIMES_PLAYED", 0) == 1 && GameManager::Instance().CurrentLevel == 1) {
    LevelTime = kFirstPlayTime;
    show(*this, Lvl1CutScene, true);
    engine::prefs().set_int("NO_OF_TIMES_PLAYED", 2);
    engine::Object* dialogue = LevelDialoug.empty() ? nullptr : optional_ref(LevelDialoug[0]);
    if (DialougeTrigger* trigger = dialogue ? dialogue->get_component<DialougeTrigger>() : nullptr)
      trigger->TriggerDialouge();
  }
}

void LevelManager::on_frame() {
  if (auto* input = world().find_system<engine::InputSystem>(); input && input->key(engine::Key::Escape))
    show(Game_Elements.GameExit, true);
  if (auto* text = optional_ref(cashText)) text->text = std::to_string(Preferences::Instance().Coins);
}

void LevelManager::GameTimer() {
  // The clock stands still after a loss or once no objective is left, so a decided level cannot be
  // lost again by a later tick.
  if (LevelTime >= 0 && GameManager::Instance().GameStatus != "Loose" && Objectives >= 1) {
    LevelTime -= 1;
    // The battery's fill decides the loss, so it is worked out even with no image to show it.
    const float battery = std::isnan(LevelTime) ? 0.0f : std::clamp(LevelTime / kBatterySeconds, 0.0f, 1.0f);
    if (auto* image = optional_ref(batteryimg)) image->set_fill_amount(battery);
    // Reached when LevelTime goes from 1 to 0. The status must be set before OnLevelCheck, which
    // reads it to tell a loss from an open level.
    if (battery == 0) {
      GameManager::Instance().GameStatus = "Loose";
      show(*this, SFX_Elements.CoundDownSFX, false);
      OnLevelCheck();
    }
  }
  // Minutes and seconds of the whole seconds left; below zero the clock just reads 00:00.
  const int whole = std::max(0, static_cast<int>(LevelTime));
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
  engine::Text* timer = optional_ref(Game_Elements.Timer_txt);
  if (timer) timer->text = text;
  // At 16 s the warning is off, at 15 s on. At 0 or below neither branch runs, so the sound the
  // loss above switched off stays off.
  if (LevelTime > 0 && LevelTime <= kWarningSeconds) {
    if (timer) timer->color = engine::Color::red();
    show(*this, SFX_Elements.CoundDownSFX, true);
    show(*this, batterylowText, true);
  } else if (LevelTime > kWarningSeconds) {
    show(*this, batterylowText, false);
    show(*this, SFX_Elements.CoundDownSFX, false);
  }
}

// With objectives left and no loss this does nothing. Each call on a decided level starts another
// OnLevelStatus, so callers must report the deciding step only once, as EscapeObjectives does by
// stopping its loop at 0 objectives.
void LevelManager::OnLevelCheck() {
  // The sounds are presentation: without them the result still comes.
  if (Objectives <= 0) {
    show(*this, SFX_Elements.Background_SFX, false);
    StopAllSounds();
    if (auto* fx = optional_ref(SFX_Elements.FXAudioSource)) fx->play_one_shot(SFX_Elements.LevelCompleteSFX.get(), 1.0f);
    start_routine(OnLevelStatus());
  } else if (GameManager::Instance().GameStatus == "Loose") {
    show(*this, SFX_Elements.Background_SFX, false);
    StopAllSounds();
    auto* fx = optional_ref(SFX_Elements.FXAudioSource);
    if (fx && !fx->is_playing()) fx->play_one_shot(SFX_Elements.LevelFailedSFX.get(), 1.0f);
    start_routine(OnLevelStatus());
  }
}

// The effects source is enabled after the loop, since the loop may have disabled it with the rest.
// allAudioSource is rebuilt on each call.
void LevelManager::StopAllSounds() {
  allAudioSource.clear();
  for (engine::AudioSource* source : world().find_objects_of_type<engine::AudioSource>()) {
    source->set_enabled(false);
    allAudioSource.emplace_back(source);
  }
  if (auto* fx = optional_ref(SFX_Elements.FXAudioSource)) fx->set_enabled(true);
}

engine::Routine LevelManager::OnLevelStatus() {
  // Game time, so the scale must still be above 0 here; it goes to 0 only at the end.
  co_await engine::seconds(2);
  cancel_invokes();
  // A win at 10 s left leaves LevelTime in the warning range, where each tick switches this sound
  // on again. The timer is therefore cancelled first.
  show(*this, SFX_Elements.CoundDownSFX, false);
  if (GameManager::Instance().GameStatus == "Loose") {
    show(Game_Elements.LevelFailed, true);
  } else {
    UpdateLevel();
    if (Current != level_count()) {
      Preferences& progress = Preferences::Instance();
      progress.Coins += kWinCoins;
      if (auto* coins = optional_ref(LevelCompleteCoins)) coins->text = std::to_string(progress.Coins);
      show(Game_Elements.LevelComplete, true);
    } else {
      show(Game_Elements.FinalComplete, true);
    }
  }
  engine::set_time_scale(0);
}

// Only finishing the furthest open level opens the next: with Level at 3, winning 3 makes it 4,
// while replaying 2 changes nothing. The last level never raises it.
void LevelManager::UpdateLevel() {
  Preferences& progress = Preferences::Instance();
  if (Current == progress.Level && Current < level_count()) {
    progress.Level += 1;
    engine::prefs().set_int("IsThumbsup", engine::saturating_add(engine::prefs().get_int("IsThumbsup", 0), 1));
  }
}

void LevelManager::PauseGame() {
  engine::set_time_scale(0);
  engine::AudioListener::set_paused(true);
}

void LevelManager::ResumeGame() {
  engine::set_time_scale(1);
  engine::AudioListener::set_paused(false);
}

void LevelManager::RetryLevel() {
  show(*this, Game_Elements.LoadingScreen, true);
  world().scenes().load(world().scenes().active_index());
}

void LevelManager::NextLevel() {
  if (Current == level_count()) return;
  GameManager& game = GameManager::Instance();
  game.CurrentLevel = engine::saturating_add(game.CurrentLevel, 1);
  // Without it on_create would put StartLevel back in place of the new number.
  game.SessionStatus = 1;
  show(*this, Game_Elements.LoadingScreen, true);
  world().scenes().load(world().scenes().active_index());
}

void LevelManager::MainMenu() {
  show(*this, Game_Elements.LoadingScreen, true);
  world().scenes().load(1);
}

// ---- GameTutorial -------------------------------------------------------------------------

void GameTutorial::describe(engine::SchemaBuilder<GameTutorial>& s) {
  s.field("Instruction", &GameTutorial::Instruction).required()
      .field("MsgPanel", &GameTutorial::MsgPanel).optional()
      .state("nextMsg", &GameTutorial::nextMsg)
      .state("x", &GameTutorial::x)
      .method("ShowInstruction", &GameTutorial::ShowInstruction);
}

void GameTutorial::on_start() {
  show(*this, MsgPanel, true);
  show(Instruction.at(0), true);
  nextMsg = true;
  x = 1;
}

// A call counts only while a message is open and only for the expected step, so repeated or early
// calls do nothing. Step 1 hides entry 0, makes x 2 and shuts the gate until NextStep opens it.
void GameTutorial::ShowInstruction(int count) {
  if (!nextMsg || count != x) return;
  x = count + 1;
  // NextStep waits in game time, so a frozen clock would hold the next message back.
  engine::set_time_scale(1);
  show(*this, MsgPanel, false);
  show(Instruction.at(static_cast<size_t>(count - 1)), false);
  nextMsg = false;
  start_routine(NextStep(count));
}

engine::Routine GameTutorial::NextStep(int step) {
  co_await engine::seconds(3);
  // The finished step's number is also the index of the next entry: after step 1 comes entry 1,
  // and with four entries step 4 is the end.
  if (step == static_cast<int>(Instruction.size())) {
    engine::Object* controller = world().find_with_tag("GameController");
    LevelManager* manager = controller ? controller->get_component<LevelManager>() : nullptr;
    if (!manager) {
      engine::log_warning("the tutorial is done, but no object tagged GameController has a LevelManager");
      co_return;
    }
    // The whole tutorial is one objective, so this wins a level whose Objective is 1.
    manager->Objectives = engine::saturating_sub(manager->Objectives, 1);
    manager->OnLevelCheck();
  } else {
    show(*this, MsgPanel, true);
    show(Instruction.at(static_cast<size_t>(step)), true);
    nextMsg = true;
  }
}
