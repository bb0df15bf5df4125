// The comfort settings: what each one does after a restart, the defaults leaving a scene as it
// was made, and key bindings (refusals, translation, saving a swap).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "backends/null/null_audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/caption_service.h"
#include "engine/comfort/comfort_system.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input_system.h"
#include "engine/kit/player_rig.h"
#include "engine/platform/desktop_device.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

/// A world with what the comfort settings drive, on a store that outlives it, so `restart`
/// plays a new run on the same saved data. The rig's camera has a field of view of its own.
struct ComfortWorld {
  // Declared before world so that it is destroyed after it: members go in reverse order, and the
  // world holds a pointer to this store.
  MemoryPrefs prefs;
  std::unique_ptr<World> world;
  // This and the pointers below borrow from the current world. Each restart destroys what they
  // point at and sets them all again, so a copy taken before a restart must not be used after it.
  InputSystem* input = nullptr;
  AudioSystem* audio = nullptr;
  RenderSystem* render = nullptr;
  CaptionService* captions = nullptr;
  ComfortSystem* comfort = nullptr;
  DesktopDevice* device = nullptr;
  PlayerRig* rig = nullptr;
  Camera* camera = nullptr;

  ComfortWorld() { restart(); }

  // Builds a whole new world on the same store. Only what was written to prefs carries over, which
  // is what lets a test tell a saved setting from one merely held in memory.
  void restart() {
    rig = nullptr;
    // Ends the old world before the new one is made. Assigning the new one directly would build it
    // while the old one was still alive.
    world.reset();
    WorldDef def;
    def.content_dir = testing_support::content_dir();
    world = std::make_unique<World>(def);
    // Given before the systems are added, so the store is in place when the comfort system comes
    // to read it.
    world->set_prefs(&prefs);
    auto in = std::make_unique<InputSystem>();
    input = in.get();
    // The actions are in place before the comfort system joins, so saved keys have something to
    // apply to. The second text is the name shown to the player, and refusals and log lines quote
    // it.
    input->bindings().add_action("interact", "Open / pick up", Key::E);
    input->bindings().add_action("use", "Use item", Key::R);
    input->bindings().add_action("torch", "Torch on / off", Key::F);
    input->bindings().add_action("run", "Run", Key::LeftShift);
    // The text is the tail of a refusal: the key's name goes in front, giving "Escape is kept for
    // pause and back".
    input->bindings().reserve(Key::Escape, "is kept for pause and back");
    input->set_mouse_as_touch(false);
    world->add_system(std::move(in), system_order::kInput);
    auto c = std::make_unique<ComfortSystem>();
    comfort = c.get();
    world->add_system(std::move(c), system_order::kInput + 5);
    auto a = std::make_unique<AudioSystem>(std::make_unique<NullAudioOutput>());
    audio = a.get();
    world->add_system(std::move(a), system_order::kAudio);
    auto cs = std::make_unique<CaptionService>();
    captions = cs.get();
    world->add_system(std::move(cs), system_order::kAudio + 10);
    // The factory hands back no render backend; the tests only read settings such as brightness
    // from this system.
    auto r = std::make_unique<RenderSystem>([] { return nullptr; });
    render = r.get();
    world->add_system(std::move(r), system_order::kRender);
    auto d = std::make_unique<DesktopDevice>(*world, [](const std::string&) { return true; });
    device = d.get();
    world->add_system(std::move(d), system_order::kPlatform);
    Object& player = world->create_object("Player");
    Object& eye = world->create_object("Camera", &player);
    eye.set_tag("MainCamera");
    camera = &eye.add_component<Camera>();
    // Unlike any field of view the tests save, so a camera left alone can be told from one the
    // settings changed.
    camera->field_of_view = 65;
    rig = &player.add_component<PlayerRig>();
    rig->camera = &eye;
    rig->use_axes = false;
    // One frame runs before a test looks at anything, so the new world has been through its
    // systems once.
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(1.0f / 60);
  }
  /// Degrees the rig turned (x) and tilted down (y) for one frame of mouse movement.
  Vec2 turn_for_mouse(Vec2 pixels) {
    // The result is a difference from these starting angles, so it does not matter where earlier
    // calls left the rig.
    const float yaw = rig->yaw(), pitch = rig->pitch();
    // Press, motion and release each get a frame of their own: the button is already held when the
    // motion arrives, and it is up again for the next call.
    input->queue_pointer_button(PointerButton::Right, true);
    frames(1);
    input->queue_pointer_motion(pixels);
    frames(1);
    input->queue_pointer_button(PointerButton::Right, false);
    frames(1);
    return {rig->yaw() - yaw, rig->pitch() - pitch};
  }
};

// One row of the table: change edits the settings before the restart, and expect looks at the
// world after it. The world is passed in, so expect reads the pointers that the restart has
// renewed.
struct SettingCase {
  const char* name;
  std::function<void(ComfortSettings&)> change;
  std::function<void(ComfortWorld&)> expect;
};

}  // namespace

TEST(ComfortSettings, EachSettingIsSavedAndAppliedAfterARestart) {
  const SettingCase cases[] = {
      {"master volume", [](ComfortSettings& s) { s.master_volume = 0.3f; },
       [](ComfortWorld& w) { EXPECT_FLOAT_EQ(w.audio->master_volume(), 0.3f); }},
      {"music volume", [](ComfortSettings& s) { s.music_volume = 0.2f; },
       [](ComfortWorld& w) {
         // Created after the restart, so the saved bus volume must reach a source that did not
         // exist when it was loaded. Heard volume is the product: 0.5 of the source times 0.2 of
         // the bus is 0.1, with the master at 1.
         AudioSource& music = w.world->create_object("Music").add_component<AudioSource>();
         music.bus = AudioBus::Music;
         music.volume = 0.5f;
         EXPECT_FLOAT_EQ(w.audio->heard_volume(music), 0.1f);
         EXPECT_FLOAT_EQ(w.audio->bus_volume(AudioBus::Effects), 1.0f) << "the other buses stay";
       }},
      {"effects volume", [](ComfortSettings& s) { s.effects_volume = 0; },
       [](ComfortWorld& w) { EXPECT_FLOAT_EQ(w.audio->bus_volume(AudioBus::Effects), 0.0f); }},
      {"voice volume", [](ComfortSettings& s) { s.voice_volume = 0.6f; },
       [](ComfortWorld& w) { EXPECT_FLOAT_EQ(w.audio->bus_volume(AudioBus::Voice), 0.6f); }},
      {"brightness", [](ComfortSettings& s) { s.brightness = 1.3f; },
       [](ComfortWorld& w) { EXPECT_FLOAT_EQ(w.render->brightness(), 1.3f); }},
      {"captions and their size", [](ComfortSettings& s) { s.captions = true, s.caption_size = CaptionSize::Large; },
       [](ComfortWorld& w) {
         EXPECT_TRUE(w.captions->enabled());
         EXPECT_EQ(w.captions->size(), CaptionSize::Large);
       }},
      {"field of view", [](ComfortSettings& s) { s.field_of_view = 90; },
       [](ComfortWorld& w) { EXPECT_FLOAT_EQ(w.camera->field_of_view, 90.0f); }},
      {"mouse sensitivity", [](ComfortSettings& s) { s.mouse_sensitivity = 2; },
       [](ComfortWorld& w) { EXPECT_NEAR(w.turn_for_mouse({10, 0}).x, 10 * w.rig->look_sensitivity * 2, 1e-3f); }},
      {"invert look", [](ComfortSettings& s) { s.invert_look = true; },
       [](ComfortWorld& w) { EXPECT_GT(w.turn_for_mouse({0, 10}).y, 0.0f) << "moving up tilts the view down"; }},
      {"camera shake off", [](ComfortSettings& s) { s.camera_shake = false; },
       [](ComfortWorld& w) {
         w.device->vibrate();
         // A little time passes so that a shake, if there were one, would have begun, while the
         // flash is still above half strength.
         w.device->advance(0.05f);
         EXPECT_EQ(w.device->screen_shake(), Vec2(0, 0));
         EXPECT_GT(w.device->flash_strength(), 0.5f) << "the border flashes instead";
       }},
      {"adaptive resolution off", [](ComfortSettings& s) { s.adaptive_resolution = false; },
       [](ComfortWorld& w) { EXPECT_FALSE(w.render->adaptive_scale()); }},
      {"pause on focus loss off", [](ComfortSettings& s) { s.pause_on_focus_loss = false; },
       [](ComfortWorld&) { EXPECT_FALSE(comfort_settings().pause_on_focus_loss); }},
      {"toggle run", [](ComfortSettings& s) { s.toggle_run = true; },
       [](ComfortWorld& w) {
         w.rig->run_speed = 5;
         // Down and up are queued together, so the key is no longer held when the frames are over.
         // Running after that can only come from the toggle, and the second tap must switch it off
         // again.
         w.input->queue_key(Key::LeftShift, true);
         w.input->queue_key(Key::LeftShift, false);
         w.frames(3);
         EXPECT_TRUE(w.rig->running()) << "a tap starts the run and it goes on";
         w.input->queue_key(Key::LeftShift, true);
         w.input->queue_key(Key::LeftShift, false);
         w.frames(3);
         EXPECT_FALSE(w.rig->running());
       }},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world with its own empty store for each case, so no setting leaks into the next.
    ComfortWorld w;
    // Starts from the current settings, so a case differs from the defaults only in what its
    // change writes.
    ComfortSettings s = w.comfort->settings();
    c.change(s);
    w.comfort->set(s);
    w.restart();
    // Compared with the clamped copy, since values out of range do not come back as they were
    // given. The comfort pointer is read afresh here because the restart replaced the system.
    EXPECT_EQ(w.comfort->settings(), s.clamped());
    c.expect(w);
  }
}

TEST(ComfortSettings, AnEmptyStoreLeavesTheSceneAsMade) {
  ComfortWorld w;
  EXPECT_EQ(w.comfort->settings(), ComfortSettings{});
  EXPECT_FLOAT_EQ(w.camera->field_of_view, 65.0f) << "the camera keeps its own field of view";
  EXPECT_FLOAT_EQ(w.audio->master_volume(), 1.0f);
  EXPECT_FLOAT_EQ(w.render->brightness(), 1.0f);
  EXPECT_FALSE(w.captions->enabled());
  // With the default sensitivity of 1 the rig's own look_sensitivity is the whole factor: 10
  // pixels turn it by 10 times that value.
  EXPECT_NEAR(w.turn_for_mouse({10, 0}).x, 10 * w.rig->look_sensitivity, 1e-3f);
  EXPECT_TRUE(w.prefs.keys().empty()) << "reading writes nothing";
}

TEST(ComfortSettings, StoredValuesOutOfRangeAreBroughtIntoRange) {
  MemoryPrefs store;
  // Written straight to the store, past the settings' own setter, as a damaged or hand-edited save
  // would be.
  store.set_float(comfort_keys::kFieldOfView, 170);
  store.set_float(comfort_keys::kBrightness, -4);
  // NaN compares false with both limits, so clamping by comparison cannot be relied on to catch
  // it. It must come back as the default, 1.
  store.set_float(comfort_keys::kMasterVolume, std::numeric_limits<float>::quiet_NaN());
  store.set_int(comfort_keys::kCaptionSize, 9);
  store.set_text(comfort_keys::kMouseSensitivity, "fast");  // another type reads as the default
  const ComfortSettings s = ComfortSettings::read(store, {});
  EXPECT_FLOAT_EQ(s.field_of_view, ComfortSettings::kMaxFov);
  EXPECT_FLOAT_EQ(s.brightness, ComfortSettings::kMinBrightness);
  EXPECT_FLOAT_EQ(s.master_volume, 1.0f);
  EXPECT_EQ(s.caption_size, CaptionSize::Large);
  EXPECT_FLOAT_EQ(s.mouse_sensitivity, 1.0f);
}

TEST(KeyBindings, AConflictingOrReservedRebindingIsRefusedWithAMessage) {
  ComfortWorld w;
  // F belongs to the torch. The refusal names that action by its label, and the checks at the end
  // show that neither action has moved.
  const BindResult taken = w.comfort->bind("interact", Key::F);
  EXPECT_EQ(taken.status, BindStatus::Conflict);
  EXPECT_EQ(taken.message, "F is already used by Torch on / off");
  const BindResult reserved = w.comfort->bind("torch", Key::Escape);
  EXPECT_EQ(reserved.status, BindStatus::ReservedKey);
  EXPECT_EQ(reserved.message, "Escape is kept for pause and back");
  // No action of this name was added, so the bind is refused even though J itself is free.
  EXPECT_EQ(w.comfort->bind("jump", Key::J).status, BindStatus::UnknownAction);
  EXPECT_EQ(w.input->bindings().key_of("interact"), Key::E);
  EXPECT_EQ(w.input->bindings().key_of("torch"), Key::F);
  EXPECT_TRUE(w.prefs.keys().empty()) << "a refusal saves nothing";
}

TEST(KeyBindings, ABoundKeyArrivesAsTheActionsKeyAndTheOldKeyIsFree) {
  ComfortWorld w;
  ASSERT_TRUE(w.comfort->bind("interact", Key::T).ok());
  // The game goes on asking for E, the action's default key, while the player presses T. The
  // translation lies in between, and raw_key_down still tells which key was really pressed.
  w.input->queue_key(Key::T, true);
  w.frames(1);
  EXPECT_TRUE(w.input->key_down(Key::E)) << "the game reads the key it was written for";
  EXPECT_EQ(w.input->raw_key_down(), Key::T);
  w.input->queue_key(Key::T, false);
  // Now the real E key goes down. No action is bound to it any more, yet it must not pass through
  // as a plain key either, or it would still open things.
  w.input->queue_key(Key::E, true);
  w.frames(2);
  EXPECT_FALSE(w.input->key(Key::E)) << "E no longer opens anything";
  w.input->queue_key(Key::E, false);
  w.input->queue_key(Key::Z, true);
  w.frames(1);
  EXPECT_TRUE(w.input->key(Key::Z)) << "keys no action uses pass through";

  // Puts the keys back and also removes the saved T, so the store is as empty as before the first
  // bind.
  w.comfort->reset_bindings();
  EXPECT_EQ(w.input->bindings().key_of("interact"), Key::E);
  EXPECT_TRUE(w.prefs.keys().empty()) << "keys on their defaults are not stored";
}

TEST(KeyBindings, ASwapOfTwoKeysSurvivesARestart) {
  ComfortWorld w;
  // One at a time, as a settings screen does it: E and R change places by way of T.
  ASSERT_TRUE(w.comfort->bind("interact", Key::T).ok());
  // Each step needs a free key, as a direct swap would be refused as a conflict. Interact has
  // moved from E to T, so use can leave R for E, and then interact can take R.
  ASSERT_TRUE(w.comfort->bind("use", Key::E).ok());
  ASSERT_TRUE(w.comfort->bind("interact", Key::R).ok());
  // The saved keys have to be judged as a set. Applied one by one onto the defaults, interact on R
  // would meet use still on R and be thrown out.
  w.restart();
  EXPECT_EQ(w.input->bindings().key_of("interact"), Key::R);
  EXPECT_EQ(w.input->bindings().key_of("use"), Key::E);
}

TEST(KeyBindings, ASavedSetThatClashesFallsBackToTheDefaults) {
  ComfortWorld w;
  // Written past bind, which would have refused a key that is already taken.
  w.prefs.set_text("comfort.key.interact", "F");  // the torch's key
  w.prefs.set_text("comfort.key.use", "NotAKey");
  // Marks the end of the log before the restart, so the search below sees only what loading the
  // saved keys wrote.
  const size_t mark = log_count();
  w.restart();
  // Each bad entry falls back to its own default: interact because F clashes with the torch, use
  // because its saved name is no key.
  EXPECT_EQ(w.input->bindings().key_of("interact"), Key::E);
  EXPECT_EQ(w.input->bindings().key_of("use"), Key::R);
  const std::string log = testing_support::log_text_since(mark);
  EXPECT_NE(log.find("Open / pick up back on E: F is also used by Torch on / off"), std::string::npos) << log;
  EXPECT_NE(log.find("'NotAKey', which is not a key"), std::string::npos) << log;
}
