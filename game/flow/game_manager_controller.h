#pragma once
// The gameplay scene's control panel: the difficulty set-up (in Pro a short intro of four text
// cards before the touch controls appear), the player's start point, the gameplay music and two
// delayed sounds, the buttons (pause and resume, torch, objective hint, restart, replay, home,
// watch-video-to-continue) and the two result panels, with the ads that go with them.
//
// The result panels here only show and request ads: progress is recorded by the level run.

#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/data/schema.h"

class GameManagerController final : public engine::Component {
 public:
  /// One scene object per level (index = level number - 1), kept shown unless Easy is chosen.
  std::vector<engine::Ref<engine::Object>> levels;
  /// One start point per level; the level run places the player from the same points.
  std::vector<engine::Ref<engine::Object>> PlayerPosition;
  /// The player rig.
  engine::Ref<engine::Object> Player;
  engine::Ref<engine::Object> LevelFailedPanel;
  engine::Ref<engine::Object> LevelComplatePanel;
  engine::Ref<engine::Object> PausePanel;
  /// The torch's clips "Up" and "Down".
  engine::Ref<engine::ClipPlayer> anim;
  /// The torch light.
  engine::Ref<engine::Object> flasshlight;
  engine::Ref<engine::Object> torchOn;
  engine::Ref<engine::Object> torchOff;
  /// Played 9 s into the level.
  engine::Ref<engine::AudioSource> Sound1;
  /// Played 21 s into the level and every 22 s after.
  engine::Ref<engine::AudioSource> Sound2;
  /// The objective hint.
  engine::Ref<engine::Object> hideObjective;
  /// The Pro intro cards (at least four); only the first is shown when the scene opens.
  std::vector<engine::Ref<engine::Object>> textFields;
  engine::Ref<engine::Object> joystic;
  /// The touch-look area; its image is enabled together with the controls.
  engine::Ref<engine::Object> touchpad;
  /// The camera; its animation controller is switched off when the controls appear.
  engine::Ref<engine::Object> camera;
  /// The torch buttons' group.
  engine::Ref<engine::Object> torch;
  /// The pause button.
  engine::Ref<engine::Object> pauseee;
  /// Shown after the Pro intro, hidden in Easy.
  engine::Ref<engine::Object> Question;
  /// The intro card on screen.
  int i = 0;

  void on_create() override;
  void on_start() override;
  void on_frame() override;

  /// Pro only: each card for `cardTime` seconds of game time, then the controls.
  engine::Routine ShowTextFields(float cardTime);
  void Sound1play();
  void Sound2play();

  void levelFailed();
  void levelComplete();
  void pause();
  void pauseoff();
  void Restart();
  void Restar2();
  /// Restarts the level from the beginning (after the ad), like `Restart`.
  void watchVideoToContinue();
  void Replay();
  void Home();
  void TorchOn();
  void TorchOff();
  void objectiveHide();
  void objectiveShow();

  static void describe(engine::SchemaBuilder<GameManagerController>& s);

 private:
  /// The joystick, the touch area, the pause button and the torch buttons; after the Pro intro
  /// the question too, else the first intro card goes.
  void ShowControls(bool afterIntro);
  /// The restart buttons' steps.
  void RestartLevel();
};
