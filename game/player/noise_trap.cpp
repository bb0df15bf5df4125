/*
 * Turns the player's entry into the trigger volume into a count, an optional clatter and a call to
 * the shared `interactScript`, which is given the noise path.
 */
#include "game/player/noise_trap.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "game/player/interact_script.h"

MORWICK_COMPONENT(NoiseTrap);

void NoiseTrap::describe(engine::SchemaBuilder<NoiseTrap>& s) {
  s.field("noisePath", &NoiseTrap::noisePath).required()
      .field("sound", &NoiseTrap::sound).optional()
      .state("sprung", &NoiseTrap::sprung);
}

void NoiseTrap::on_trigger_enter(engine::Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  // Every entry counts, since nothing here disarms the trap.
  ++sprung;
  if (engine::AudioSource* clatter = optional_ref(sound)) clatter->play();
  engine::log_info("NoiseTrap '{}' clattered", object().name());
  // Without an instance the trap still counts and clatters.
  if (interactScript* hands = interactScript::instance.get()) hands->MakeNoise(noisePath);
}
