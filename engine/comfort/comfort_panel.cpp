/*
 * Builds the settings window in code and keeps it in step with the comfort settings. The window is
 * made once, hidden, and open and close only switch it on and off. Sliders are polled each frame
 * and their changes written to the settings, while buttons arrive through press with a control
 * number. Labels are then rewritten from the settings, so these stay the one source of what is
 * shown. Choosing a key row puts the panel in a waiting state, held in waiting_, in which the next
 * key pressed is bound and the sliders are not read.
 */
#include "engine/comfort/comfort_panel.h"

#include <cmath>

#include "engine/comfort/comfort_system.h"
#include "engine/core/clock.h"
#include "engine/core/format.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(ComfortPanel);

namespace {
// Ties a slider row to its setting. A new entry needs a case in slider_value and in read_sliders,
// and one in refresh unless it reads as a percentage.
enum SliderSetting { MouseSensitivity, TouchSensitivity, FieldOfView, Brightness, Master, Music, Effects, Voice };

// The window keeps clear of the bottom banner strip; the first column starts below the native
// ad panel that the pause panel shows at the top left.
constexpr float kWindowWidth = 1240, kWindowHeight = 656, kWindowRaise = 24;
// Three columns of 396 with two gaps of 20 take 1228 of the window's 1240, so a wider column or a
// fourth one needs a wider window.
constexpr float kColumnWidth = 396, kRowHeight = 40, kColumnTop = -70, kFirstColumnTop = -196;
const Color kInk{0.93f, 0.9f, 0.84f, 1};
const Color kButton{0.3f, 0.16f, 0.12f, 1};

Text& add_text(Object& o, std::string text, float size, TextAlign align) {
  Text& t = o.add_component<Text>();
  t.text = std::move(text);
  t.font_size = size;
  t.alignment = align;
  t.color = kInk;
  return t;
}

// Rounded, not cut, so 0.996 reads 100 %.
std::string percent(float v) { return engine::format("{} %", static_cast<int>(std::lround(v * 100))); }
std::string times(float v) { return engine::format("{:.2} \u00d7", v); }
const char* on_off(bool on) { return on ? "On" : "Off"; }
const char* size_name(CaptionSize s) { return s == CaptionSize::Small ? "Small" : s == CaptionSize::Medium ? "Medium" : "Large"; }
}  // namespace

void ComfortPanel::on_create() { build(); }

// The one anchor serves as both anchor corners and the pivot, so position is the offset from that
// point of the parent: {1, 0} with {-18, 14} sits 18 in from the right edge and 14 up from the
// bottom.
Object& ComfortPanel::button(Object& parent, const char* name, const std::string& label, int control, Vec2 anchor, Vec2 position,
                             Vec2 size) {
  Object& b = world().create_object(name, &parent);
  add_ui_rect(b, anchor, anchor, anchor, position, size);
  Image& img = b.add_component<Image>();
  img.sprite = "rounded_button";
  img.color = kButton;
  // The control number travels with the binding, so a single press method serves all the buttons.
  b.add_component<Button>().on_click.push_back(Binding{Ref<Component>(this), "press", control});
  Object& text = world().create_object("Label", &b);
  add_ui_rect(text, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-12, 0});
  Text& t = add_text(text, label, 21, TextAlign::MiddleCenter);
  // Reset and Back keep the label given here. Listing them would let refresh overwrite it, as
  // button_text has no case for either.
  if (control != ResetKeys && control != Back) buttons_.push_back(ButtonRow{control, &t});
  return b;
}

Object& ComfortPanel::column(Object& window, const char* name, const char* title, float x, float top) {
  Object& c = world().create_object(name, &window);
  // The height is what remains below top with 80 left free at the window's foot, where the message
  // and the two buttons sit: 506 for a top of -70, 380 for -196.
  add_ui_rect(c, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {x, top}, {kColumnWidth, kWindowHeight + top - 80});
  Object& heading = world().create_object("Heading", &c);
  add_ui_rect(heading, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40});
  add_text(heading, title, 26, TextAlign::MiddleLeft).color = {0.95f, 0.78f, 0.45f, 1};
  columns_.push_back(&c);
  // Rows are placed by this count alone, so one column must be filled completely before the next
  // is begun.
  rows_in_column_ = 0;
  return c;
}

void ComfortPanel::slider_row(Object& c, const char* name, const char* label, int setting, float min, float max, bool whole) {
  Object& row = world().create_object(name, &c);
  // The heading takes the first 40 units, so rows start at -44, -84, -124 and so on. The count
  // goes up as it is read.
  add_ui_rect(row, {0, 1}, {1, 1}, {0.5f, 1}, {0, -44 - kRowHeight * static_cast<float>(rows_in_column_++)}, {0, kRowHeight - 4});
  Object& l = world().create_object("Label", &row);
  add_ui_rect(l, {0, 0}, {0.42f, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  add_text(l, label, 19, TextAlign::MiddleLeft);

  Object& track = world().create_object("Slider", &row);
  add_ui_rect(track, {0.43f, 0.5f}, {0.8f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 14});
  Image& back = track.add_component<Image>();
  back.sprite = "rounded_button";
  back.color = {0.22f, 0.2f, 0.22f, 1};
  Slider& s = track.add_component<Slider>();
  s.min_value = min;
  s.max_value = max;
  s.whole_numbers = whole;
  Object& fill = world().create_object("Fill", &track);
  s.fill_rect = &add_ui_rect(fill, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  Image& f = fill.add_component<Image>();
  f.sprite = "rounded_button";
  f.color = {0.78f, 0.62f, 0.3f, 1};
  // The fill and the handle let presses through to the track beneath them, which carries the
  // Slider.
  f.raycast_target = false;
  Object& handle = world().create_object("Handle", &track);
  s.handle_rect = &add_ui_rect(handle, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {28, 28});
  Image& h = handle.add_component<Image>();
  h.sprite = "circle";
  h.color = kInk;
  h.raycast_target = false;
  // Set silently because showing the stored value is not a change by the player; the visuals are
  // then synced by hand.
  s.set_value_silently(slider_value(setting));
  s.sync_visuals();

  Object& v = world().create_object("Value", &row);
  add_ui_rect(v, {0.82f, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {0, 0});
  Text& value = add_text(v, "", 19, TextAlign::MiddleRight);
  // Open, read_sliders and refresh all walk this list, so a slider left out of it would neither
  // load nor save.
  sliders_.push_back(SliderRow{setting, &s, &value});
}

// The button is made with an empty label; refresh fills it from button_text, so the wording of
// each state lives in one place.
void ComfortPanel::button_row(Object& c, const char* name, const char* label, int control) {
  Object& row = world().create_object(name, &c);
  add_ui_rect(row, {0, 1}, {1, 1}, {0.5f, 1}, {0, -44 - kRowHeight * static_cast<float>(rows_in_column_++)}, {0, kRowHeight - 4});
  Object& l = world().create_object("Label", &row);
  add_ui_rect(l, {0, 0}, {0.6f, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  add_text(l, label, 19, TextAlign::MiddleLeft);
  button(row, "Button", "", control, {1, 0.5f}, {0, 0}, {150, kRowHeight - 6});
}

void ComfortPanel::build() {
  Object& screen = world().create_object("Screen", &object());
  add_ui_rect(screen, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // A backdrop that takes every press: the game behind does not move while settings are open.
  screen.add_component<Image>().color = {0, 0, 0, 0.7f};
  // This child is what open and close switch, not the object the panel itself sits on.
  screen_ = &screen;

  Object& window = world().create_object("Window", &screen);
  add_ui_rect(window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, kWindowRaise}, {kWindowWidth, kWindowHeight});
  Image& panel = window.add_component<Image>();
  panel.sprite = "panel";
  // Opaque, as every modal panel: text of the screen behind must not show through the rows.
  panel.color = {0.12f, 0.1f, 0.12f, 1};
  Object& title = world().create_object("Title", &window);
  add_ui_rect(title, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -14}, {600, 52});
  add_text(title, "Settings", 36, TextAlign::MiddleCenter);

  Object& view = column(window, "View", "View and controls", -(kColumnWidth + 20), kFirstColumnTop);
  slider_row(view, "MouseSensitivity", "Mouse look", MouseSensitivity, ComfortSettings::kMinSensitivity, ComfortSettings::kMaxSensitivity, false);
  slider_row(view, "TouchSensitivity", "Touch look", TouchSensitivity, ComfortSettings::kMinSensitivity, ComfortSettings::kMaxSensitivity, false);
  button_row(view, "InvertLook", "Invert look", InvertLook);
  slider_row(view, "FieldOfView", "Field of view", FieldOfView, ComfortSettings::kMinFov, ComfortSettings::kMaxFov, true);
  button_row(view, "HeadBob", "Head bob", HeadBob);
  button_row(view, "CameraShake", "Camera shake", CameraShake);
  slider_row(view, "Brightness", "Brightness", Brightness, ComfortSettings::kMinBrightness, ComfortSettings::kMaxBrightness, false);
  button_row(view, "Run", "Run", Run);
  button_row(view, "PauseOnFocusLoss", "Pause when away", PauseOnFocusLoss);

  Object& sound = column(window, "Sound", "Sound and captions", 0, kColumnTop);
  slider_row(sound, "Master", "Master volume", Master, 0, 1, false);
  slider_row(sound, "Music", "Music", Music, 0, 1, false);
  slider_row(sound, "Effects", "Effects", Effects, 0, 1, false);
  slider_row(sound, "Voice", "Voice", Voice, 0, 1, false);
  button_row(sound, "Captions", "Captions", Captions);
  button_row(sound, "CaptionSize", "Caption size", CaptionSize);
  // The picture, under its own heading below the sound: where a player on a slow machine looks.
  Object& picture = world().create_object("PictureHeading", &sound);
  // Six rows come before it, so the count becomes 7 and the heading starts at -52 - 280 = -332.
  // The second increment puts the next row at -44 - 320 = -364.
  add_ui_rect(picture, {0, 1}, {1, 1}, {0.5f, 1}, {0, -52 - kRowHeight * static_cast<float>(++rows_in_column_)}, {0, 40});
  add_text(picture, "Picture", 26, TextAlign::MiddleLeft).color = {0.95f, 0.78f, 0.45f, 1};
  ++rows_in_column_;
  button_row(sound, "AdaptiveResolution", "Adaptive resolution", AdaptiveResolution);

  Object& keys = column(window, "Keys", "Keys", kColumnWidth + 20, kColumnTop);
  const auto& actions = input().bindings().actions();
  // A key row's control is kFirstKey plus the action's place in the list, so the fourth action is
  // kFirstKey + 3. button_text and press subtract it again, which holds only while the list keeps
  // its order after the window is built.
  for (size_t i = 0; i < actions.size(); ++i)
    button_row(keys, actions[i].name.c_str(), actions[i].label.c_str(), kFirstKey + static_cast<int>(i));

  Object& message = world().create_object("Message", &window);
  add_ui_rect(message, {0, 0}, {1, 0}, {0.5f, 0}, {-190, 10}, {-420, 44});
  message_ = &add_text(message, "", 21, TextAlign::MiddleLeft);
  message_->color = {0.95f, 0.7f, 0.5f, 1};
  button(window, "ResetKeys", "Reset keys", ResetKeys, {1, 0}, {-196, 14}, {170, 50});
  button(window, "Back", "Back", Back, {1, 0}, {-18, 14}, {160, 50});
  // Hidden last, once the whole tree stands.
  screen.set_active(false);
}

// Gives the value a slider should show according to the settings. It sets the handles when the
// panel is built or opened, and it is also what read_sliders compares against to find a change.
float ComfortPanel::slider_value(int setting) const {
  const ComfortSettings& s = comfort_settings();
  switch (setting) {
    case MouseSensitivity: return s.mouse_sensitivity;
    case TouchSensitivity: return s.touch_sensitivity;
    case FieldOfView: {
      // Zero or less means the player has not chosen a field of view.
      if (s.field_of_view > 0) return s.field_of_view;
      // The camera's own, until the player chooses.
      const Camera* c = Camera::main();
      // Without a main camera the slider rests at its lowest value; refresh shows "Default" beside
      // it.
      return c ? c->field_of_view : ComfortSettings::kMinFov;
    }
    case Brightness: return s.brightness;
    case Master: return s.master_volume;
    case Music: return s.music_volume;
    case Effects: return s.effects_volume;
    case Voice: return s.voice_volume;
    default: return 0;
  }
}

// Collects the moved sliders into one copy of the settings and hands it over once, however many
// changed. With nothing moved, set is not called.
void ComfortPanel::read_sliders() {
  ComfortSystem* comfort = comfort_system();
  if (!comfort) return;
  ComfortSettings s = comfort->settings();
  bool changed = false;
  for (const SliderRow& row : sliders_) {
    const Slider* slider = row.slider.get();
    if (!slider) continue;
    const float v = slider->value();
    // The tolerance absorbs float rounding. Without this check, merely opening the panel would
    // store the camera's own field of view as the player's choice.
    if (std::abs(v - slider_value(row.setting)) < 1e-4f) continue;
    changed = true;
    switch (row.setting) {
      case MouseSensitivity: s.mouse_sensitivity = v; break;
      case TouchSensitivity: s.touch_sensitivity = v; break;
      case FieldOfView: s.field_of_view = v; break;
      case Brightness: s.brightness = v; break;
      case Master: s.master_volume = v; break;
      case Music: s.music_volume = v; break;
      case Effects: s.effects_volume = v; break;
      case Voice: s.voice_volume = v; break;
      default: break;
    }
  }
  if (changed) comfort->set(s);
}

std::string ComfortPanel::button_text(int control) const {
  const ComfortSettings& s = comfort_settings();
  switch (control) {
    case InvertLook: return on_off(s.invert_look);
    case HeadBob: return on_off(s.head_bob);
    case CameraShake: return s.camera_shake ? "On" : "Border flash";
    case Captions: return on_off(s.captions);
    case CaptionSize: return size_name(s.caption_size);
    case Run: return s.toggle_run ? "Toggle" : "Hold";
    case PauseOnFocusLoss: return on_off(s.pause_on_focus_loss);
    case AdaptiveResolution: return on_off(s.adaptive_resolution);
    default: break;
  }
  const auto& actions = input().bindings().actions();
  const size_t i = static_cast<size_t>(control - kFirstKey);
  // A control below kFirstKey turns into a huge index when cast, so both ends are tested before
  // the list is read. An unknown control gets an empty label.
  if (control < kFirstKey || i >= actions.size()) return "";
  // Matched by action name, so only the row being rebound shows the prompt.
  if (waiting_ == actions[i].name) return "Press a key";
  return std::string(key_name(actions[i].key));
}

// Takes the numbers from the settings, not from the sliders, so the labels show what the settings
// hold after set.
void ComfortPanel::refresh() {
  for (const SliderRow& row : sliders_) {
    Text* t = row.value.get();
    if (!t) continue;
    const float v = slider_value(row.setting);
    switch (row.setting) {
      case MouseSensitivity:
      case TouchSensitivity: t->text = times(v); break;
      case FieldOfView:
        // Until the player chooses, each camera keeps its own (the menu has none to show).
        t->text = comfort_settings().field_of_view > 0 ? engine::format("{}\u00b0", static_cast<int>(std::lround(v))) : "Default";
        break;
      default: t->text = percent(v); break;
    }
  }
  for (const ButtonRow& row : buttons_)
    if (Text* t = row.value.get()) t->text = button_text(row.control);
}

// Toggles change a copy of the settings and fall through to the single set at the end. Reset, Back
// and the key rows return early because they leave that copy unchanged.
void ComfortPanel::press(int control) {
  ComfortSystem* comfort = comfort_system();
  if (!comfort) return;
  ComfortSettings s = comfort->settings();
  switch (control) {
    case InvertLook: s.invert_look = !s.invert_look; break;
    case HeadBob: s.head_bob = !s.head_bob; break;
    case CameraShake: s.camera_shake = !s.camera_shake; break;
    case Captions: s.captions = !s.captions; break;
    // Steps through the three sizes and back to the first: value 2 gives 3 % 3 = 0. The type is
    // written with engine:: because inside this class the plain name means the control.
    case CaptionSize: s.caption_size = static_cast<engine::CaptionSize>((static_cast<int>(s.caption_size) + 1) % 3); break;
    case Run: s.toggle_run = !s.toggle_run; break;
    case PauseOnFocusLoss: s.pause_on_focus_loss = !s.pause_on_focus_loss; break;
    case AdaptiveResolution: s.adaptive_resolution = !s.adaptive_resolution; break;
    case ResetKeys:
      comfort->reset_bindings();
      // A rebind in progress is dropped as well, or the next key would undo part of the reset.
      waiting_.clear();
      if (message_) message_->text = "Every key is back on its own.";
      refresh();
      return;
    case Back:
      close();
      return;
    default: {
      const auto& actions = input().bindings().actions();
      const size_t i = static_cast<size_t>(control - kFirstKey);
      if (control < kFirstKey || i >= actions.size()) return;
      // Only the choice is noted here; on_frame does the binding. Choosing another row meanwhile
      // simply moves the wait to that one.
      waiting_ = actions[i].name;
      // The press that chose the row (Enter, a click) is not the key to bind.
      waiting_since_ = frame_count();
      if (message_) message_->text = engine::format("Press the key for {}", actions[i].label);
      refresh();
      return;
    }
  }
  comfort->set(s);
  refresh();
}

std::string ComfortPanel::message() const { return message_ ? message_->text : std::string(); }

// Reloads every slider before the next read_sliders, since the settings may have changed while the
// panel was hidden and an old handle position would be taken for a new choice. The wait is cleared
// before refresh so that no row still asks for a key.
void ComfortPanel::open() {
  if (Object* s = screen_.get()) s->set_active(true);
  for (const SliderRow& row : sliders_)
    if (Slider* slider = row.slider.get()) {
      slider->set_value_silently(slider_value(row.setting));
      slider->sync_visuals();
    }
  if (message_) message_->text = "";
  waiting_.clear();
  refresh();
}

void ComfortPanel::close() {
  // Closing twice must not run the on_close bindings twice.
  if (!is_open()) return;
  waiting_.clear();
  // Hidden before the bindings run, so whatever they call already finds is_open false.
  if (Object* s = screen_.get()) s->set_active(false);
  call_bindings(on_close);
}

bool ComfortPanel::is_open() const {
  const Object* s = screen_.get();
  // Also false when the screen object no longer exists.
  return s && s->active_self();
}

void ComfortPanel::on_frame() {
  if (!is_open()) return;
  InputSystem& in = input();
  if (!waiting_.empty()) {
    const Key pressed = in.raw_key_down();
    // Until a key comes the frame ends here, so moved sliders are not saved during the wait.
    if (pressed == Key::None || frame_count() == waiting_since_) return;
    // Copied because the wait is cleared before binding; it ends whether or not the bind succeeds,
    // and a refused key needs the row chosen again.
    const std::string action = waiting_;
    waiting_.clear();
    // The action is looked up again by name, and if it is gone the prompt is simply removed.
    const InputAction* a = in.bindings().find(action);
    if (!a) {
      if (message_) message_->text = "";
    } else if (ComfortSystem* comfort = comfort_system()) {
      const BindResult r = comfort->bind(action, pressed);
      // On failure the reason given by the bind result takes the place of the prompt.
      if (message_) message_->text = r.ok() ? engine::format("{}: {}", a->label, key_name(pressed)) : r.message;
    }
    refresh();
    return;
  }
  // Read first, so a slider moved this frame shows its new number in the same frame.
  read_sliders();
  refresh();
}

// The name "press" must match the text that button puts in its bindings, so rename both together.
void ComfortPanel::describe(SchemaBuilder<ComfortPanel>& s) {
  s.field("on_close", &ComfortPanel::on_close)
      .method("open", &ComfortPanel::open)
      .method("close", &ComfortPanel::close)
      .method("press", &ComfortPanel::press)
      .property<bool>("is_open", [](const ComfortPanel& p) { return p.is_open(); }, nullptr, false)
      .property<std::string>("waiting_for", [](const ComfortPanel& p) { return p.waiting_for(); }, nullptr, false)
      .property<std::string>("message", [](const ComfortPanel& p) { return p.message(); }, nullptr, false);
}

}  // namespace engine
