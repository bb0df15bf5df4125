/*
 * Adds up the ground distance between frames and plays the next clip each time a stride is full.
 * on_enable restarts the measure, so a move made while disabled is not counted.
 */
#include "engine/audio/step_sounds.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/data/registry.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(StepSounds);

void StepSounds::on_enable() {
  last_ = transform().position();
  walked_ = 0;
}

void StepSounds::on_frame() {
  const Vec3 now = transform().position();
  Vec3 moved = now - last_;
  // Updated before the teleport check, so the next frame measures from the new place.
  last_ = now;
  moved.y = 0;
  const float d = glm::length(moved);
  if (d > max_step) return;  // teleported
  walked_ += d;
  if (walked_ < stride || stride <= 0) return;
  // Keeps the remainder: 0.75 m walked with a 0.7 m stride leaves 0.05 m towards the next step.
  walked_ = std::fmod(walked_, stride);
  AudioSource* source = object().get_component<AudioSource>();
  if (!source || clips.empty()) return;
  const AudioClip* clip = clips[next_ % clips.size()].get();
  next_ = (next_ + 1) % clips.size();
  source->play_one_shot(clip, volume);
  ++steps_;
}

void StepSounds::describe(SchemaBuilder<StepSounds>& s) {
  s.field("clips", &StepSounds::clips)
      .field("stride", &StepSounds::stride)
      .field("volume", &StepSounds::volume)
      .field("max_step", &StepSounds::max_step)
      .property<int>("steps", [](const StepSounds& f) { return f.steps(); }, nullptr, false);
}

}  // namespace engine
