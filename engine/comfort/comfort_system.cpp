/*
 * Keeps one clamped copy of the settings and pushes it into the audio, render and caption systems.
 * The first frame or a scene load fills that copy from the store; `update` then reapplies it each
 * frame without reading the store. Changes enter through `set`, `bind` and the resets, which also
 * save them, since the next load replaces what is in memory with what is stored.
 */
#include "engine/comfort/comfort_system.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/caption_service.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_system.h"

namespace engine {

ComfortSystem* comfort_system() { return World::has_current() ? World::current().find_system<ComfortSystem>() : nullptr; }

// The reference follows later changes made through `set`, so copy it to keep a snapshot. Without a
// system it points at the struct's own initial values, not at defaults given to a `ComfortSystem`.
const ComfortSettings& comfort_settings() {
  if (const ComfortSystem* c = comfort_system()) return c->settings();
  static const ComfortSettings defaults;
  return defaults;
}

// `settings_` copies `defaults_`, which relies on `defaults_` being declared first in the class.
ComfortSystem::ComfortSystem(ComfortSettings defaults) : defaults_(defaults.clamped()), settings_(defaults_) {}

void ComfortSystem::load(World& world) {
  // Set even when there is no store, so `begin_frame` does not try again; the settings held so far
  // are then applied.
  loaded_ = true;
  if (Prefs* store = world.prefs_store()) {
    settings_ = ComfortSettings::read(*store, defaults_);
    if (auto* in = world.find_system<InputSystem>()) read_key_bindings(*store, in->bindings());
  }
  apply(world);
}

void ComfortSystem::set(const ComfortSettings& settings) {
  settings_ = settings.clamped();
  // With no world running the new values are still held in memory, but not saved.
  if (!World::has_current()) return;
  World& world = World::current();
  if (Prefs* store = world.prefs_store()) settings_.write(*store);
  apply(world);
}

void ComfortSystem::reset_all() {
  set(defaults_);
  // Key bindings are not part of `ComfortSettings`, so `set` alone would leave them as they are.
  reset_bindings();
}

BindResult ComfortSystem::bind(std::string_view action, Key key) {
  if (!World::has_current()) return {BindStatus::UnknownAction, "There is no game running"};
  World& world = World::current();
  auto* in = world.find_system<InputSystem>();
  if (!in) return {BindStatus::UnknownAction, "There is no input to bind"};
  BindResult r = in->bindings().bind(action, key);
  if (r.status == BindStatus::Bound)
    if (Prefs* store = world.prefs_store()) write_key_bindings(*store, in->bindings());
  return r;
}

void ComfortSystem::reset_bindings() {
  if (!World::has_current()) return;
  World& world = World::current();
  auto* in = world.find_system<InputSystem>();
  if (!in) return;
  in->bindings().reset();
  if (Prefs* store = world.prefs_store()) write_key_bindings(*store, in->bindings());
}

void ComfortSystem::apply(World& world) const {
  if (auto* audio = world.find_system<AudioSystem>()) {
    audio->set_master_volume(settings_.master_volume);
    audio->set_bus_volume(AudioBus::Music, settings_.music_volume);
    audio->set_bus_volume(AudioBus::Effects, settings_.effects_volume);
    // The interface bus has no setting of its own and follows the effects volume.
    audio->set_bus_volume(AudioBus::Interface, settings_.effects_volume);
    audio->set_bus_volume(AudioBus::Voice, settings_.voice_volume);
  }
  if (auto* render = world.find_system<RenderSystem>()) {
    render->set_brightness(settings_.brightness);
    render->set_adaptive_scale(settings_.adaptive_resolution);
  }
  if (auto* captions = world.find_system<CaptionService>()) {
    // `apply` runs every frame, so the switch is only touched when it differs.
    if (captions->enabled() != settings_.captions) captions->set_enabled(settings_.captions);
    captions->set_size(settings_.caption_size);
  }
}

void ComfortSystem::begin_frame(World& world) {
  if (!loaded_) load(world);
}

// Systems installed after this one catch up within a frame.
void ComfortSystem::update(World& world, float) { apply(world); }

void ComfortSystem::scene_loaded(World& world, Scene&) { load(world); }

}  // namespace engine
