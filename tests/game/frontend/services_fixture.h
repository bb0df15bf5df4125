#pragma once
// A world with the silent audio clock, input, the platform stand-ins and the game's services prefab,
// as the splash scene leaves them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input_system.h"
#include "engine/platform/local_ad_client.h"
#include "engine/platform/local_video_ad_client.h"
#include "game/frontend/sound_controller.h"
#include "tests/support/test_world.h"

namespace testing_support {

struct ServicesWorld {
  /// `settings` is merged into the build file's settings before anything is installed.
  explicit ServicesWorld(const nlohmann::json& settings = nlohmann::json::object());
  /// Writes an int switch, or deletes the key when `value` is empty (a fresh install).
  void set_switch(std::string_view key, std::optional<int> value);
  /// Voices sounding on the mixer (the music and every one-shot).
  size_t voices() const { return audio->mixer().voice_count(); }

  TestWorld t;
  engine::AudioSystem* audio = nullptr;
  engine::InputSystem* input = nullptr;
  engine::LocalAdClient* ads = nullptr;
  engine::LocalVideoAdClient* video = nullptr;
  /// Web addresses the device handed to its launcher (no browser is started in tests).
  std::vector<std::string> opened;
  // References, so a test that removes the services sees them gone instead of dangling.
  engine::Ref<SoundController> sound;
  engine::Ref<engine::AudioSource> music;
  engine::Ref<engine::AudioSource> effects;
};

/// Fails the test for every error logged since `since` (a `log_count()`), naming `what`.
void expect_no_errors_since(size_t since, std::string_view what);

/// True when a line with exactly `text` was logged since `since` (a `log_count()`).
bool logged_since(size_t since, std::string_view text);

}  // namespace testing_support
