/*
 * Chooses each frame what Morwick's voice source plays. read_mood() turns her controller, the
 * player's state and her eyes into one mood, and on_frame() compares it with the previous frame's:
 * entering Seen may start a cry, Searching keeps a breath looping, Calm counts down to the next
 * tune, and Attacking cuts off whatever is not a cry. These sounds share one source, so the clip
 * and loop flag left on it tell later frames what is playing.
 */
#include "game/enemy/morwick_voice.h"

#include "engine/anim/animation_controller.h"
#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "game/enemy/enemy_controller.h"
#include "game/enemy/kill_player.h"
#include "game/player/interact_script.h"
#include "game/save/constant.h"

MORWICK_COMPONENT(MorwickVoice);

void MorwickVoice::describe(engine::SchemaBuilder<MorwickVoice>& s) {
  s.field("voice", &MorwickVoice::voice).optional()
      .field("enemy", &MorwickVoice::enemy).optional()
      .field("patrolClips", &MorwickVoice::patrolClips)
      .field("seenClip", &MorwickVoice::seenClip)
      .field("searchClip", &MorwickVoice::searchClip)
      .field("minPatrolGap", &MorwickVoice::minPatrolGap)
      .field("maxPatrolGap", &MorwickVoice::maxPatrolGap)
      .field("cryCooldown", &MorwickVoice::cryCooldown)
      .property<std::string>(
          "mood",
          [](const MorwickVoice& v) {
            switch (v.mood()) {
              case Mood::Calm: return std::string("Calm");
              case Mood::Searching: return std::string("Searching");
              case Mood::Seen: return std::string("Seen");
              case Mood::Attacking: return std::string("Attacking");
            }
            return std::string();
          },
          {}, false);
}

float MorwickVoice::gap() {
  // The limits are put in order first, because the distribution needs lo <= hi: a minimum of 8
  // with a maximum of 3 gives 8, and two zeros give 0.5.
  const float lo = std::max(0.5f, minPatrolGap), hi = std::max(lo, maxPatrolGap);
  return std::uniform_real_distribution<float>(lo, hi)(generator_);
}

void MorwickVoice::on_start() {
  if (!enemy) enemy = object().get_component<EnemyController>();
  // Not at once: a level's first seconds belong to its briefing and the house.
  patrol_wait_ = gap();
}

MorwickVoice::Mood MorwickVoice::read_mood() const {
  const EnemyController* e = enemy.get();
  const interactScript* player = interactScript::instance.get();
  if (!e || !player) return Mood::Calm;
  // The order of the checks is their priority: the Hit state counts even while the player is under
  // the bed, whereas hiding there rules out both Seen and Searching.
  if (e->anim && e->anim->current_state() == "Hit") return Mood::Attacking;
  const bool hidden = player->PlayerisUnderbed;
  const KillPlayer* eyes = KillPlayer::instance.get();
  if (!hidden && (e->distance <= e->radiuToSearch || (eyes && eyes->CanKill))) return Mood::Seen;
  if (!hidden && player->frameSoundGot) return Mood::Searching;
  return Mood::Calm;
}

void MorwickVoice::on_frame() {
  engine::AudioSource* v = voice.get();
  const float dt = engine::delta_time();
  if (dt <= 0) return;  // frozen: the briefing, a result panel
  const Mood before = mood_;
  mood_ = read_mood();
  since_cry_ += dt;
  // The mood and the cry timer are already updated here, so both keep running without a live
  // source.
  if (!v || !v->is_live()) return;
  if (!Constant::IsSoundOn()) {
    if (v->is_playing()) v->stop();
    return;
  }
  switch (mood_) {
    case Mood::Attacking:
      // The controller screams; a tune or a breath stops under it, a cry runs on into it.
      if (before != Mood::Attacking && v->clip.get() != seenClip.get()) v->stop();
      break;
    case Mood::Seen:
      // Tested on the frame Seen begins and not again: a sighting that starts within the cooldown
      // passes without a cry, however long it lasts.
      if (before != Mood::Seen && since_cry_ >= cryCooldown) {
        v->loop = false;
        v->clip = seenClip;
        v->play();
        since_cry_ = 0;
      }
      break;
    case Mood::Searching:
      // A cry runs its course first; a tune gives way to the breath at once.
      if (v->is_playing() && v->clip.get() == seenClip.get()) break;
      if (!v->is_playing() || v->clip.get() != searchClip.get()) {
        v->loop = true;
        v->clip = searchClip;
        v->play();
      }
      break;
    case Mood::Calm:
      // Cries and tunes are started with loop off, so a set loop flag marks the breath.
      if (before != Mood::Calm && v->loop) v->stop();  // the search is over
      if (v->is_playing()) break;
      // Reached in silence only, so the gap drawn as a tune starts is counted from that tune's
      // end.
      patrol_wait_ -= dt;
      // The empty check also keeps size() - 1 below from wrapping around.
      if (patrol_wait_ > 0 || patrolClips.empty()) break;
      patrol_wait_ = gap();
      v->loop = false;
      v->clip = patrolClips[std::uniform_int_distribution<size_t>(0, patrolClips.size() - 1)(generator_)];
      v->play();
      break;
  }
}
