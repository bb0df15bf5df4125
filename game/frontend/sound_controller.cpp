/*
 * Plays music and interface sounds for the whole game from one surviving instance. Public
 * operations check a saved switch and then pass a clip to PlayMusic, which replaces what the loop
 * source holds, or to PlayOnce, which adds a one-shot on the effects source. Separately, each
 * frame carries the sound switch over to the engine's effects and voice buses. Music has no such
 * per-frame check, so whoever turns the music switch off must also call StopMusicPlay.
 */
#include "game/frontend/sound_controller.h"

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/prefs/prefs.h"
#include "game/save/constant.h"

MORWICK_COMPONENT(SoundController);

engine::Ref<SoundController> SoundController::instance_;

// Each scene that places its own copy runs this again. The first copy claims instance_ and is kept
// across loads; a later one finds it taken and destroys its whole object, along with anything else
// on it.
void SoundController::on_create() {
  if (!instance_) {
    object().keep_across_loads();
    instance_ = this;
  } else if (instance_ != this) {
    // The surviving copy keeps playing, so music runs on unbroken across the scene change.
    world().destroy(object());
  }
}

void SoundController::on_frame() {
  // Only the surviving copy may drive the buses.
  if (instance_ != this) return;
  if (engine::AudioSystem* audio = engine::audio_system()) {
    // Reading the switch every frame means no caller has to announce a change: a new value reaches
    // both buses on the next frame.
    const bool off = !Constant::IsSoundOn();
    audio->set_bus_muted(engine::AudioBus::Effects, off);
    audio->set_bus_muted(engine::AudioBus::Voice, off);
  }
}

void SoundController::PlayMusic(const engine::AssetRef<engine::AudioClip>& clip) {
  engine::AudioSource* loop = optional_ref(audioLoop);
  if (!loop) return;
  loop->clip = clip;
  // Playing always starts from the beginning, also when the same clip was playing; an empty
  // clip leaves the source with nothing to play.
  if (clip)
    loop->play();
  else
    loop->stop();
}

void SoundController::PlayOnce(const engine::AssetRef<engine::AudioClip>& clip) {
  if (auto* source = optional_ref(audioPlayOneShoot)) source->play_one_shot(clip.get(), 1.0f);
}

// With the switch off this does nothing at all; it does not stop music that is already playing.
void SoundController::MenuMusicPlay() {
  if (Constant::IsMusicOn()) PlayMusic(menuMusic);
}

void SoundController::InGamePlay() {
  // Stopped outside the switch check, so menu music cannot run on into play when the switch is
  // off.
  StopMusicPlay();
  if (Constant::IsMusicOn()) PlayMusic(ingameMusic);
}

void SoundController::StopMusicPlay() {
  if (auto* loop = optional_ref(audioLoop)) loop->stop();
}

void SoundController::ButtonClickPlay() {
  if (Constant::IsSoundOn()) PlayOnce(btnClickSound);
}
void SoundController::PlayButtonClickPlay() {
  if (Constant::IsSoundOn()) PlayOnce(playButtonClick);
}
void SoundController::RewardSoundPlay() {
  if (Constant::IsSoundOn()) PlayOnce(rewardSound);
}
// This and the next three play on the effects source, so StopMusicPlay, which stops only the music
// source, does not cut them short.
void SoundController::CashCountSound() {
  if (Constant::IsMusicOn()) PlayOnce(cashCountSound);
}
void SoundController::CheckPointSound() {
  if (Constant::IsMusicOn()) PlayOnce(checkPointSound);
}
void SoundController::GameOverSound() {
  if (Constant::IsMusicOn()) PlayOnce(gameOverMusic);
}
void SoundController::GameComplete() {
  if (Constant::IsMusicOn()) PlayOnce(gameComplete);
}

// The value is written exactly as given. The settings popup stores 1 for off under "IsSoundOn" and
// "IsMusicOn", so passing 1 for either key switches it off despite the parameter's name.
void SoundController::SetPlayerPrefValue(std::string instrument, int isEnable) {
  engine::prefs().set_int(instrument, isEnable);
}

// The two sources are optional, which is why the playing and stopping methods above look them up
// through optional_ref and do nothing when one is absent.
void SoundController::describe(engine::SchemaBuilder<SoundController>& s) {
  s.field("menuMusic", &SoundController::menuMusic)
      .field("ingameMusic", &SoundController::ingameMusic)
      .field("btnClickSound", &SoundController::btnClickSound)
      .field("playButtonClick", &SoundController::playButtonClick)
      .field("rewardSound", &SoundController::rewardSound)
      .field("cashCountSound", &SoundController::cashCountSound)
      .field("checkPointSound", &SoundController::checkPointSound)
      .field("gameOverMusic", &SoundController::gameOverMusic)
      .field("gameComplete", &SoundController::gameComplete)
      .field("audioLoop", &SoundController::audioLoop).optional()
      .field("audioPlayOneShoot", &SoundController::audioPlayOneShoot).optional()
      .property<engine::Ref<SoundController>>(
          "instance_", [](const SoundController&) { return instance_; }, {}, false)
      .method("MenuMusicPlay", &SoundController::MenuMusicPlay)
      .method("InGamePlay", &SoundController::InGamePlay)
      .method("StopMusicPlay", &SoundController::StopMusicPlay)
      .method("ButtonClickPlay", &SoundController::ButtonClickPlay)
      .method("PlayButtonClickPlay", &SoundController::PlayButtonClickPlay)
      .method("RewardSoundPlay", &SoundController::RewardSoundPlay)
      .method("CashCountSound", &SoundController::CashCountSound)
      .method("CheckPointSound", &SoundController::CheckPointSound)
      .method("GameOverSound", &SoundController::GameOverSound)
      .method("GameComplete", &SoundController::GameComplete)
      .method("SetPlayerPrefValue", &SoundController::SetPlayerPrefValue);
}
