/*
 * Each frame one component searches a line of text for its entries' words and shows the first
 * match as a tinted sprite, while the other scales its own object as long as a signal object is
 * active. Both poll references that may be empty; an empty source or signal counts as nothing to
 * show.
 */
#include "engine/comfort/cue_emblem.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(TextEmblem);
MORWICK_ENGINE_COMPONENT(WarningPulse);

void TextEmblem::on_frame() {
  Image* image = emblem.get();
  if (!image) return;
  const Text* text = source.get();
  const EmblemEntry* found = nullptr;
  if (text)
    for (const EmblemEntry& e : entries)
      if (!e.word.empty() && text->text.find(e.word) != std::string::npos) {
        found = &e;
        break;
      }
  if (found) {
    image->sprite = found->sprite;
    image->color = found->color;
  }
  if (image->object().active_self() != (found != nullptr)) image->object().set_active(found != nullptr);
}

void TextEmblem::describe(SchemaBuilder<TextEmblem>& s) {
  s.field("source", &TextEmblem::source).optional().field("emblem", &TextEmblem::emblem).optional().field("entries", &TextEmblem::entries);
}

void WarningPulse::on_frame() {
  const Object* o = signal.get();
  const bool now = o && o->active_in_hierarchy();
  // The first frame after the signal goes still passes, because pulsing_ is true, and puts the
  // scale back to 1; later frames leave the scale alone.
  if (!now && !pulsing_) return;
  pulsing_ = now;
  // Real time: the warning keeps beating while a panel slows the game.
  phase_ = now ? std::fmod(phase_ + unscaled_delta_time() * rate, 1.0f) : 0.0f;
  // With amount 0.1, phase 0 gives 1 and phase 0.5 gives 1 + 0.05 * 2 = 1.1, then the scale eases
  // back as the phase wraps.
  const float k = 1 + amount * 0.5f * (1 - std::cos(phase_ * 2 * glm::pi<float>()));
  transform().set_local_scale({k, k, 1});
}

void WarningPulse::on_disable() {
  pulsing_ = false;
  phase_ = 0;
  transform().set_local_scale({1, 1, 1});
}

void WarningPulse::describe(SchemaBuilder<WarningPulse>& s) {
  s.field("signal", &WarningPulse::signal).optional()
      .field("amount", &WarningPulse::amount)
      .field("rate", &WarningPulse::rate)
      .property<bool>("pulsing", [](const WarningPulse& p) { return p.pulsing(); }, nullptr, false);
}

}  // namespace engine
