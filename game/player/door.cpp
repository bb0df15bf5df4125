/*
 * Checks every frame whether the forward ray meets the tagged lock while Q goes down, and then
 * plays the clip picked by a two-state count. The early returns in on_frame act as guards, so
 * clip, sound and count change only when ray, tag, key and an idle animation all agree.
 */
#include "game/player/door.h"

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"

MORWICK_COMPONENT(Door);

void Door::describe(engine::SchemaBuilder<Door>& s) {
  s.field("_AudioSource", &Door::_AudioSource).optional()
      .field("audioClipLock", &Door::audioClipLock)
      .field("_Animation", &Door::_Animation).required()
      .field("animationOpenClip", &Door::animationOpenClip)
      .field("animationCloseClip", &Door::animationCloseClip)
      .field("RayDistance", &Door::RayDistance)
      .state("hit", &Door::hit)
      .field("NameTagLock", &Door::NameTagLock)
      .state("num", &Door::num);
}

void Door::on_frame() {
  if (!engine::raycast(transform().position(), transform().forward(), hit, RayDistance)) return;
  engine::Object* lock = hit.object();
  if (!lock || !lock->compare_tag(NameTagLock)) return;
  if (!engine::input().key_down(engine::Key::Q) || _Animation->is_playing()) return;
  // Any other count keeps whichever clip was chosen last.
  if (num == 0) _Animation->clip = animationOpenClip;
  if (num == 1) _Animation->clip = animationCloseClip;
  _Animation->play();
  if (auto* sound = optional_ref(_AudioSource)) {
    sound->clip = audioClipLock;
    sound->play();
  }
  // Saturating addition keeps a count at the largest int from overflowing, and the next line turns
  // it into 0. In normal use the count runs 0, 1, 0; a start at -2 needs two uses to reach 0.
  num = engine::saturating_add(num, 1);  // a scene may start the count anywhere
  if (num > 1) num = 0;
}
