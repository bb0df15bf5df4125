/*
 * Builds a test world with the sound and ad services running, and offers helpers that read the log
 * from a mark. The constructor patches the build settings, adds input and audio, installs the
 * platform services and instantiates the services prefab last, then takes its references from the
 * sound service that the prefab created. The raw pointers stay usable only as long as the world
 * that owns the systems.
 */
#include "tests/game/frontend/services_fixture.h"

#include <gtest/gtest.h>

#include "backends/null/null_audio_output.h"
#include "engine/core/log.h"
#include "engine/data/scene_reader.h"
#include "engine/platform/platform_services.h"
#include "engine/prefs/prefs.h"

namespace testing_support {

ServicesWorld::ServicesWorld(const nlohmann::json& settings) {
  engine::BuildConfig build = t.world().build();
  // A JSON merge patch: nested objects merge key by key, and a null in `settings` removes that
  // key.
  build.settings.merge_patch(settings);
  t.world().set_build_config(build);
  auto keys = std::make_unique<engine::InputSystem>();
  input = keys.get();
  t.world().add_system(std::move(keys), engine::system_order::kInput);
  auto sys = std::make_unique<engine::AudioSystem>(std::make_unique<engine::NullAudioOutput>());
  audio = sys.get();
  t.world().add_system(std::move(sys), engine::system_order::kAudio);
  engine::PlatformOptions options;
  // The launcher captures `this`, so the fixture must stay at its address while the world can call
  // it.
  options.launcher = [this](const std::string& address) {
    opened.push_back(address);
    return true;
  };
  engine::PlatformServices platform = engine::install_platform_services(t.world(), options);
  ads = &platform.ads;
  video = &platform.video_ads;
  const size_t since = engine::log_count();
  EXPECT_NE(engine::instantiate_prefab(t.world(), "prefabs/services.json"), nullptr);
  expect_no_errors_since(since, "the services prefab");
  sound = SoundController::instance_.get();
  if (sound) {
    music = sound->audioLoop.get();
    effects = sound->audioPlayOneShoot.get();
  }
  EXPECT_TRUE(sound && music && effects) << "the services prefab wires the sound service and its two sources";
}

void ServicesWorld::set_switch(std::string_view key, std::optional<int> value) {
  if (value)
    engine::prefs().set_int(key, *value);
  else
    engine::prefs().delete_key(key);
}

void expect_no_errors_since(size_t since, std::string_view what) {
  for (const auto& line : engine::log_lines_since(since))
    EXPECT_NE(line.level, engine::LogLevel::Error) << what << ": " << line.text;
}

bool logged_since(size_t since, std::string_view text) {
  for (const auto& line : engine::log_lines_since(since))
    if (line.text == text) return true;
  return false;
}

}  // namespace testing_support
