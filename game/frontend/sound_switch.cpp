/*
 * Compares the saved switch with the last applied state every frame and sets the objects active or
 * inactive only when the two differ.
 */
#include "game/frontend/sound_switch.h"

#include "engine/data/registry.h"
#include "game/save/constant.h"

MORWICK_COMPONENT(SoundSwitch);

void SoundSwitch::describe(engine::SchemaBuilder<SoundSwitch>& s) {
  s.field("targets", &SoundSwitch::targets).field("music", &SoundSwitch::music);
}

bool SoundSwitch::switched_on() const { return music ? Constant::IsMusicOn() : Constant::IsSoundOn(); }

void SoundSwitch::apply(bool on) {
  applied_ = on;
  if (!targets.empty()) {
    // Empty references are skipped. A list holding only those still counts as a list, so the
    // children are left alone.
    for (const auto& t : targets)
      if (engine::Object* o = t.get()) o->set_active(on);
    return;
  }
  for (size_t i = 0; i < object().child_count(); ++i) object().child(i).set_active(on);
}

void SoundSwitch::on_start() { apply(switched_on()); }

void SoundSwitch::on_frame() {
  if (const bool on = switched_on(); !applied_ || *applied_ != on) apply(on);
}
