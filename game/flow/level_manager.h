#pragma once
// One level's run in the gameplay scene: spawn, briefing with play frozen, the countdown with
// its battery and warning, and the result (coins and the next level unlocked on a win).

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/data/schema.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

/// One level of the scene's level list (index = level number - 1).
struct Level_Data {
  static constexpr std::string_view kTypeName = "Level_Data";
  engine::Ref<engine::Object> LevelObject;
  engine::Ref<engine::Object> SpawnPoint;
  int Objective = 0;
  bool isTimeBased = false;
  float LevelTime = 0;
  std::string Instruction;

  static void describe(engine::SchemaBuilder<Level_Data>& s) {
    s.field("LevelObject", &Level_Data::LevelObject).required()
        .field("SpawnPoint", &Level_Data::SpawnPoint).required()
        .field("Objective", &Level_Data::Objective)
        .field("isTimeBased", &Level_Data::isTimeBased)
        .field("LevelTime", &Level_Data::LevelTime)
        .field("Instruction", &Level_Data::Instruction);
  }
};

/// The screen elements of a level run. The result and briefing panels carry the buttons that
/// move the game on, so they are required; the timer, texts and loading screen only show.
struct Game_Dialogues {
  static constexpr std::string_view kTypeName = "Game_Dialogues";
  engine::Ref<engine::Object> LevelComplete;
  engine::Ref<engine::Object> FinalComplete;
  engine::Ref<engine::Object> LevelFailed;
  engine::Ref<engine::Object> GameExit;
  engine::Ref<engine::Object> Instruction_Panel;
  engine::Ref<engine::Object> LoadingScreen;
  engine::Ref<engine::Object> Timer;
  engine::Ref<engine::Text> Timer_txt;
  engine::Ref<engine::Text> InstructionText;

  static void describe(engine::SchemaBuilder<Game_Dialogues>& s) {
    s.field("LevelComplete", &Game_Dialogues::LevelComplete).required()
        .field("FinalComplete", &Game_Dialogues::FinalComplete).required()
        .field("LevelFailed", &Game_Dialogues::LevelFailed).required()
        .field("GameExit", &Game_Dialogues::GameExit).required()
        .field("Instruction_Panel", &Game_Dialogues::Instruction_Panel).required()
        .field("LoadingScreen", &Game_Dialogues::LoadingScreen).optional()
        .field("Timer", &Game_Dialogues::Timer).optional()
        .field("Timer_txt", &Game_Dialogues::Timer_txt).optional()
        .field("InstructionText", &Game_Dialogues::InstructionText).optional();
  }
};

/// The sounds of a level run, all optional: a missing one is not heard, the level goes on.
struct SFX_Objects {
  static constexpr std::string_view kTypeName = "SFX_Objects";
  engine::Ref<engine::Object> Background_SFX;
  engine::Ref<engine::AudioSource> FXAudioSource;
  engine::AssetRef<engine::AudioClip> LevelCompleteSFX;
  engine::AssetRef<engine::AudioClip> LevelFailedSFX;
  engine::Ref<engine::Object> CoundDownSFX;

  static void describe(engine::SchemaBuilder<SFX_Objects>& s) {
    s.field("Background_SFX", &SFX_Objects::Background_SFX).optional()
        .field("FXAudioSource", &SFX_Objects::FXAudioSource).optional()
        .field("LevelCompleteSFX", &SFX_Objects::LevelCompleteSFX)
        .field("LevelFailedSFX", &SFX_Objects::LevelFailedSFX)
        .field("CoundDownSFX", &SFX_Objects::CoundDownSFX).optional();
  }
};

class LevelManager : public engine::Component {
 public:
  /// The manager of the gameplay scene, registered when it is created.
  static engine::Ref<LevelManager> instance;
  /// The registered manager; when there is none (or its scene is gone), a bare one is made.
  static LevelManager& Instance();

  bool usingBusSelection = false;
  engine::Ref<engine::Object> PlayerMain;
  Game_Dialogues Game_Elements;
  SFX_Objects SFX_Elements;
  std::vector<Level_Data> Levels;
  int Current = 0;
  bool isTimerEnabled = false;
  int StartLevel = 1;
  float LevelTime = 0;
  int Objectives = 0;
  engine::Ref<engine::Text> cashText;
  engine::Ref<engine::Image> batteryimg;
  engine::Ref<engine::Object> batterylowText;
  engine::Ref<engine::Object> Lvl1CutScene;
  std::vector<engine::Ref<engine::Object>> LevelDialoug;
  engine::Ref<engine::Text> LevelCompleteCoins;
  std::vector<engine::Ref<engine::AudioSource>> allAudioSource;
  bool IsFall = false;
  bool IsGameOver = false;

  void on_create() override;
  void on_start() override;
  void on_frame() override;

  void HideInstruction();
  void PauseGame();
  void ResumeGame();
  void RetryLevel();
  void NextLevel();
  void MainMenu();
  /// Decides the result: won once no objective is left, lost once the countdown ran out.
  void OnLevelCheck();
  /// One tick of the countdown (a repeating call, once per second of game time).
  void GameTimer();
  void StopAllSounds();
  void SpawnPlayer();
  void ActivateLevel();
  void ShowInstruction();
  void UpdateLevel();
  /// Two seconds after the result: the result panel, coins and unlock, play frozen.
  engine::Routine OnLevelStatus();

  static void describe(engine::SchemaBuilder<LevelManager>& s);

 private:
  const Level_Data& level() const { return Levels[static_cast<size_t>(Current - 1)]; }
  bool has_level() const { return Current >= 1 && Current <= static_cast<int>(Levels.size()); }
  int level_count() const { return static_cast<int>(Levels.size()); }
};

/// A step-by-step message sequence; its last step completes one objective of the level.
class GameTutorial : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> Instruction;
  engine::Ref<engine::Object> MsgPanel;
  bool nextMsg = false;
  int x = 0;

  void on_start() override;
  /// The player did tutorial step `count` (from 1); ignored unless it is the awaited step.
  void ShowInstruction(int count);
  /// Three seconds after step `step`: the next message, or the objective done.
  engine::Routine NextStep(int step);

  static void describe(engine::SchemaBuilder<GameTutorial>& s);
};
