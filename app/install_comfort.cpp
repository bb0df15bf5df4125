// Installs the comfort settings, the captions and what draws them into every new world, with
// the game's rebindable actions (the rig's walk and run, the context buttons' keys, the torch)
// and the controller buttons that stand for them. Clip captions come from config/captions.json.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "engine/audio/caption_service.h"
#include "engine/comfort/comfort_system.h"
#include "engine/comfort/comfort_view.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/read_context.h"
#include "engine/data/scene_reader.h"
#include "engine/input/input_system.h"

namespace {

void add_actions(engine::InputSystem& in) {
  using engine::Key;
  using engine::PadButton;
  engine::KeyBindings& b = in.bindings();
  // The keys the scenes and the rig were written for.
  b.add_action("forward", "Walk forward", Key::W);
  b.add_action("back", "Walk back", Key::S);
  b.add_action("left", "Step left", Key::A);
  b.add_action("right", "Step right", Key::D);
  b.add_action("run", "Run", Key::LeftShift);
  b.add_action("interact", "Open / pick up", Key::E);
  b.add_action("use", "Use item", Key::R);
  b.add_action("drop", "Drop item", Key::G);
  b.add_action("hide", "Hide / come out", Key::H);
  b.add_action("torch", "Torch on / off", Key::F);
  b.reserve(Key::Escape, "is kept for pause and back");
  b.reserve(Key::Enter, "is kept for the menus");
  b.reserve(Key::Tab, "is kept for the menus");
  b.reserve(Key::Backspace, "is kept for typing");
  b.reserve(Key::Up, "is kept for walking and the menus");
  b.reserve(Key::Down, "is kept for walking and the menus");
  b.reserve(Key::Left, "is kept for walking and the menus");
  b.reserve(Key::Right, "is kept for walking and the menus");
  b.reserve(Key::LeftAlt, "is kept for freeing the pointer");
  b.reserve(Key::RightAlt, "is kept for freeing the pointer");
  b.reserve(Key::Q, "is kept for the doors");
  b.reserve(Key::F3, "is kept for the debug lines");
  b.reserve(Key::F5, "is kept for reloading the scene");
  b.reserve(Key::F11, "is kept for full screen");
  // A on a pad confirms in menus and opens or picks up in play; the face and shoulder buttons
  // take the other context buttons, the left stick's press runs.
  in.map_pad_button(PadButton::A, Key::E);
  in.map_pad_button(PadButton::X, Key::R);
  in.map_pad_button(PadButton::Y, Key::F);
  in.map_pad_button(PadButton::LeftShoulder, Key::G);
  in.map_pad_button(PadButton::RightShoulder, Key::H);
  in.map_pad_button(PadButton::LeftStick, Key::LeftShift);
}

void read_clip_captions(engine::World& world, engine::CaptionService& captions) {
  const auto path = std::filesystem::path(world.def().content_dir) / "config" / "captions.json";
  std::ifstream file(path);
  if (!file) {
    engine::log_warning("captions: {} cannot be read; sounds without a caption of their own go uncaptioned", path.string());
    return;
  }
  std::stringstream text;
  text << file.rdbuf();
  nlohmann::json table;
  std::vector<engine::Problem> problems;
  if (!engine::parse_json_text(text.str(), path.string(), table, problems)) {
    for (const engine::Problem& p : problems) engine::log_error("captions: {}", p.text());
    return;
  }
  if (!table.is_object()) {
    engine::log_error("captions: {}: not an object of clip names and captions", path.string());
    return;
  }
  for (const auto& [clip, caption] : table.items()) {
    if (caption.is_string())
      captions.set_clip_caption(clip, caption.get<std::string>());
    else
      engine::log_error("captions: {}: /{}: a caption is a text", path.string(), clip);
  }
}

void install_comfort(engine::World& world, const app::RunOptions&) {
  using namespace engine;
  if (auto* in = world.find_system<InputSystem>()) add_actions(*in);
  auto captions = std::make_unique<CaptionService>();
  read_clip_captions(world, *captions);
  world.add_system(std::move(captions), system_order::kAudio + 10);
  ComfortSettings defaults;
  defaults.pause_on_focus_loss = world.build().setting_bool("window.pause_on_focus_loss", true);
  defaults.adaptive_resolution = world.build().setting_bool("render.adaptive_scale", true);
  world.add_system(std::make_unique<ComfortSystem>(defaults), system_order::kInput + 5);
  // Before the UI lays out the frame.
  world.add_system(std::make_unique<ComfortView>(), system_order::kUi - 10);
}

// After the input system exists, before the platform's device.
[[maybe_unused]] const bool kInstallsComfort = (app::register_installer(engine::system_order::kInput + 5, install_comfort), true);

}  // namespace
