/*
 * Turns queued device events into per-frame input state that game code polls. The queue_ calls
 * append to one FIFO; begin_frame() clears the one-frame state and then drains the queue through
 * apply(), and the readers look at the result. An event that would hide another from this frame's
 * readers stays at the front, and those behind it wait too, so order is kept. Axis feeds skip the
 * queue and act at once.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
size_t key_index(Key k) { return static_cast<size_t>(k); }
// Relies on None standing before the real keys and Count after them. The readers use it to answer
// false instead of indexing out of range.
bool valid_key(Key k) { return k > Key::None && k < Key::Count; }
// The mouse acts as a touch under this id; apply_touch() tells touches apart by id alone.
constexpr int kMouseTouchId = 0;
}  // namespace

InputSystem::InputSystem() {
  buttons_["Brake"] = {Key::Space};
  buttons_["Cancel"] = {Key::Escape};
  buttons_["Submit"] = {Key::Enter};
  // Menus on a pad: the cross moves the selection, A confirms, B, Back and Start go back.
  map_pad_button(PadButton::DpadUp, Key::Up);
  map_pad_button(PadButton::DpadDown, Key::Down);
  map_pad_button(PadButton::DpadLeft, Key::Left);
  map_pad_button(PadButton::DpadRight, Key::Right);
  map_pad_button(PadButton::A, Key::Enter);
  map_pad_button(PadButton::B, Key::Escape);
  map_pad_button(PadButton::Back, Key::Escape);
  map_pad_button(PadButton::Start, Key::Escape);
}

// Count, or a value outside the enum, gives "?", so the result of pad_button_for() can be passed
// in even when no button is mapped.
std::string_view pad_button_label(PadButton button) {
  switch (button) {
    case PadButton::A: return "A";
    case PadButton::B: return "B";
    case PadButton::X: return "X";
    case PadButton::Y: return "Y";
    case PadButton::Back: return "Back";
    case PadButton::Start: return "Start";
    case PadButton::LeftStick: return "L3";
    case PadButton::RightStick: return "R3";
    case PadButton::LeftShoulder: return "LB";
    case PadButton::RightShoulder: return "RB";
    case PadButton::DpadUp: return "Up";
    case PadButton::DpadDown: return "Down";
    case PadButton::DpadLeft: return "Left";
    case PadButton::DpadRight: return "Right";
    case PadButton::Count: break;
  }
  return "?";
}

// ---- feeding ----------------------------------------------------------------------------------

void InputSystem::push(EventKind kind, int code, bool down, Vec2 position, float amount, TouchPhase phase) {
  Event e{kind};
  e.code = code;
  e.down = down;
  e.position = position;
  e.amount = amount;
  e.phase = phase;
  queue_.push_back(std::move(e));
}

void InputSystem::queue_key(Key key, bool down) {
  MORWICK_ASSERT(valid_key(key), "queue_key needs a real key, not Key::None or Key::Count");
  Event e{EventKind::Key};
  // The bindings are read as the key arrives, so its release matches its press.
  e.code = static_cast<int>(bindings_.translate(key));
  e.down = down;
  // The untranslated key travels along, so apply() can report the physical key even when the
  // binding turns it into Key::None.
  e.raw = key;
  queue_.push_back(std::move(e));
}

void InputSystem::queue_pad_connected(bool connected, std::string_view name) {
  Event e{EventKind::PadConnected};
  e.down = connected;
  e.text = std::string(name);
  queue_.push_back(std::move(e));
}

void InputSystem::queue_pad_button(PadButton button, bool down) {
  MORWICK_ASSERT(button < PadButton::Count, "queue_pad_button needs a real button, not PadButton::Count");
  push(EventKind::PadButton, static_cast<int>(button), down);
  // The button's own event goes first, then one key event per mapped key: with the default map, A
  // queues PadButton::A and then Key::Enter. These keys do not pass through bindings_.
  for (Key k : pad_keys(button)) {
    Event e{EventKind::Key};
    e.code = static_cast<int>(k);
    e.down = down;
    e.from_pad = true;
    queue_.push_back(std::move(e));
  }
}

void InputSystem::queue_pad_axis(PadAxis axis, float value) {
  MORWICK_ASSERT(axis < PadAxis::Count, "queue_pad_axis needs a real axis, not PadAxis::Count");
  push(EventKind::PadAxis, static_cast<int>(axis), false, {0, 0}, std::clamp(value, -1.0f, 1.0f));
}

void InputSystem::map_pad_button(PadButton button, Key key) {
  MORWICK_ASSERT(button < PadButton::Count && valid_key(key), "map_pad_button needs a real button and key");
  auto& keys = pad_keys_[static_cast<size_t>(button)];
  // A repeated mapping is ignored, otherwise one press would queue the same key twice.
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

// When several buttons share a key, the one with the lowest enum value wins. PadButton::Count
// means that no button is mapped to it.
PadButton InputSystem::pad_button_for(Key key) const {
  for (size_t b = 0; b < pad_keys_.size(); ++b)
    if (std::find(pad_keys_[b].begin(), pad_keys_[b].end(), key) != pad_keys_[b].end()) return static_cast<PadButton>(b);
  return PadButton::Count;
}

Vec2 InputSystem::pad_look() const {
  Vec2 v{pad_axis(PadAxis::RightX), pad_axis(PadAxis::RightY)};
  // The dead zone is measured on the length of both axes together, so a small horizontal part
  // survives while the stick is pushed far vertically. axis() tests each axis alone instead.
  return glm::length(v) < kPadDeadZone ? Vec2(0) : v;
}

// The request is recorded even with no pad or host, and count rises on each call, so two equal
// requests can be told apart. The host gets the clamped values.
void InputSystem::rumble(float strength, float seconds) {
  last_rumble_.strength = std::clamp(strength, 0.0f, 1.0f);
  last_rumble_.seconds = std::max(seconds, 0.0f);
  ++last_rumble_.count;
  if (pad_connected_ && rumble_host_) rumble_host_->rumble(last_rumble_.strength, last_rumble_.seconds);
}

void InputSystem::queue_pointer_move(Vec2 position) { push(EventKind::PointerMove, 0, false, position); }

// The delta travels in the event's position field; apply() adds it to the frame's movement and
// leaves the pointer position alone.
void InputSystem::queue_pointer_motion(Vec2 delta) { push(EventKind::PointerMotion, 0, false, delta); }

void InputSystem::queue_pointer_button(PointerButton button, bool down) {
  push(EventKind::PointerButton, static_cast<int>(button), down);
}

void InputSystem::queue_scroll(float notches) { push(EventKind::Scroll, 0, false, {0, 0}, notches); }

void InputSystem::queue_touch(int id, Vec2 position, TouchPhase phase) {
  MORWICK_ASSERT(phase != TouchPhase::Stationary, "queue_touch: Stationary is worked out by the system, not queued");
  push(EventKind::Touch, id, false, position, 0, phase);
}

void InputSystem::queue_text(std::string_view utf8) {
  if (utf8.empty()) return;
  Event e{EventKind::Text};
  e.text = std::string(utf8);
  queue_.push_back(std::move(e));
}

// begin_frame() stops at this marker, so whatever is queued after it waits for a later frame.
void InputSystem::queue_frame_break() { queue_.push_back(Event{EventKind::Break}); }

// Goes through the queue, so events queued earlier are applied before the release.
void InputSystem::queue_release_all() { queue_.push_back(Event{EventKind::ReleaseAll}); }

// Takes effect at once and lasts across frames until it is set to 0 or a ReleaseAll event is
// applied. Zero removes the entry, which axis_feed() reads back as 0.
void InputSystem::set_axis_feed(std::string_view axis, float value) {
  if (value == 0) {
    if (auto it = feeds_.find(axis); it != feeds_.end()) feeds_.erase(it);
    return;
  }
  feeds_[std::string(axis)] = value;
}

float InputSystem::axis_feed(std::string_view axis) const {
  auto it = feeds_.find(axis);
  return it == feeds_.end() ? 0.0f : it->second;
}

void InputSystem::set_screen_size(Vec2 size) {
  MORWICK_ASSERT(size.x > 0 && size.y > 0, "set_screen_size needs a positive size");
  screen_size_ = size;
}

// ---- the frame --------------------------------------------------------------------------------

void InputSystem::begin_frame(World&) {
  // Ended and canceled touches have been visible for their frame. They must go before the loop
  // below, which would turn them into Stationary ones that never leave.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta = {0, 0};
  }
  // Only the edges are cleared; held_ and pointer_held_ carry over until a release is applied.
  pressed_.fill(false);
  released_.fill(false);
  pointer_pressed_.fill(false);
  pointer_released_.fill(false);
  pointer_delta_ = {0, 0};
  scroll_ = 0;
  text_.clear();
  raw_key_down_ = Key::None;
  while (!queue_.empty()) {
    if (queue_.front().kind == EventKind::Break) {
      queue_.pop_front();
      break;
    }
    // A refused event is not popped. It is tried again next frame, once the edges that blocked it
    // are cleared.
    if (!apply(queue_.front())) break;
    queue_.pop_front();
  }
}

// Returns true when the event is used up, and false when it must wait for the next frame.
bool InputSystem::apply(const Event& e) {
  switch (e.kind) {
    case EventKind::Key: {
      last_device_ = e.from_pad ? InputDevice::Pad : InputDevice::KeyboardMouse;
      // Keeps the first physical key to go down in the frame; later ones do not replace it.
      if (e.down && e.raw != Key::None && raw_key_down_ == Key::None) raw_key_down_ = e.raw;
      if (e.code == static_cast<int>(Key::None)) return true;  // a default key its action has left
      const size_t k = static_cast<size_t>(e.code);
      if (e.down) {
        if (held_[k]) return true;  // auto-repeat
        // Released and pressed again within one frame: the new press waits, so the release is seen
        // on its own.
        if (released_[k]) return false;
        held_[k] = pressed_[k] = true;
      } else {
        if (!held_[k]) return true;
        // A quick tap stays visible: with down and up queued together, this frame shows key_down()
        // and key(), and the next one shows key_up().
        if (pressed_[k]) return false;
        held_[k] = false;
        released_[k] = true;
      }
      return true;
    }
    case EventKind::PointerButton: {
      last_device_ = InputDevice::KeyboardMouse;
      const size_t b = static_cast<size_t>(e.code);
      if (e.down) {
        if (pointer_held_[b]) return true;
        if (pointer_released_[b]) return false;
        // The touch is tried before any pointer flag changes, so a refused press leaves the button
        // state untouched and can be retried whole.
        if (mouse_as_touch_ && b == index(PointerButton::Left) && !apply_touch(kMouseTouchId, pointer_, TouchPhase::Began))
          return false;
        pointer_held_[b] = pointer_pressed_[b] = true;
      } else {
        if (!pointer_held_[b]) return true;
        if (pointer_pressed_[b]) return false;
        if (mouse_as_touch_ && b == index(PointerButton::Left) && !apply_touch(kMouseTouchId, pointer_, TouchPhase::Ended))
          return false;
        pointer_held_[b] = false;
        pointer_released_[b] = true;
      }
      return true;
    }
    case EventKind::PointerMove:
      // Moves add up over the frame: from x 10 to 14 and then to 15 gives a delta of 5.
      pointer_delta_ += e.position - pointer_;
      pointer_ = e.position;
      // Without the left button down there is no finger to move, so hovering makes no touch.
      if (mouse_as_touch_ && pointer_held_[index(PointerButton::Left)])
        apply_touch(kMouseTouchId, pointer_, TouchPhase::Moved);
      return true;
    case EventKind::PointerMotion:
      pointer_delta_ += e.position;
      return true;
    case EventKind::Scroll:
      scroll_ += e.amount;
      return true;
    case EventKind::Touch:
      last_device_ = InputDevice::Touch;
      return apply_touch(e.code, e.position, e.phase);
    case EventKind::Text:
      text_ += e.text;
      return true;
    case EventKind::ReleaseAll:
      release_everything();
      return true;
    case EventKind::PadConnected:
      pad_connected_ = e.down;
      if (e.down) {
        log_info("input: controller connected: {}", e.text.empty() ? "unnamed" : e.text);
      } else {
        log_info("input: controller removed");
        pad_held_.fill(false);
        // A stick that was off centre when the pad went away would otherwise keep driving axis()
        // and pad_look().
        pad_axes_.fill(0);
        if (last_device_ == InputDevice::Pad) last_device_ = InputDevice::KeyboardMouse;
      }
      return true;
    case EventKind::PadButton:
      pad_held_[static_cast<size_t>(e.code)] = e.down;
      last_device_ = InputDevice::Pad;
      return true;
    case EventKind::PadAxis:
      pad_axes_[static_cast<size_t>(e.code)] = e.amount;
      // The raw value is stored either way, but drift inside the dead zone does not make the pad
      // the last used device.
      if (std::abs(e.amount) >= kPadDeadZone) last_device_ = InputDevice::Pad;
      return true;
    case EventKind::Break:
      return false;
  }
  return true;
}

// Finds the touch by id and moves it through its phases. As in apply(), false asks for another try
// next frame; events for a finger that is not down are used up without effect.
bool InputSystem::apply_touch(int id, Vec2 position, TouchPhase phase) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
  const bool ended_now = it != touches_.end() && (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled);
  switch (phase) {
    case TouchPhase::Began:
      if (ended_now) return false;  // the same finger again: next frame
      if (it == touches_.end()) {
        touches_.push_back(Touch{id, position, {0, 0}, TouchPhase::Began});
        return true;
      }
      [[fallthrough]];  // a second "began" for a finger that is down: a move
    case TouchPhase::Moved:
      if (it == touches_.end() || ended_now) return true;
      it->delta += position - it->position;
      it->position = position;
      // Began is left as it is, so a finger that lands and moves in the same frame still shows its
      // start.
      if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
      return true;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (it == touches_.end() || ended_now) return true;
      // A tap queued as Began and Ended takes two frames; by the second, begin_frame() has made
      // the touch Stationary and the end goes through.
      if (it->phase == TouchPhase::Began) return false;  // seen down for one frame first
      it->delta += position - it->position;
      it->position = position;
      it->phase = phase;
      return true;
    case TouchPhase::Stationary:
      return true;
  }
  return true;
}

// Lets go of everything at once, without the one-frame wait of an ordinary release: a key pressed
// in this same frame reads true for both key_down() and key_up().
void InputSystem::release_everything() {
  for (size_t k = 0; k < held_.size(); ++k)
    if (held_[k]) {
      held_[k] = false;
      released_[k] = true;
    }
  for (size_t b = 0; b < pointer_held_.size(); ++b)
    if (pointer_held_[b]) {
      pointer_held_[b] = false;
      pointer_released_[b] = true;
    }
  // Canceled touches stay listed for this frame, and the next begin_frame() removes them. One that
  // ended normally keeps that phase.
  for (Touch& t : touches_)
    if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
  feeds_.clear();
  pad_held_.fill(false);
  pad_axes_.fill(0);
}

// ---- reading ----------------------------------------------------------------------------------

bool InputSystem::key(Key k) const { return valid_key(k) && held_[key_index(k)]; }
bool InputSystem::key_down(Key k) const { return valid_key(k) && pressed_[key_index(k)]; }
bool InputSystem::key_up(Key k) const { return valid_key(k) && released_[key_index(k)]; }
bool InputSystem::any_key() const { return std::find(held_.begin(), held_.end(), true) != held_.end(); }
bool InputSystem::any_key_down() const { return std::find(pressed_.begin(), pressed_.end(), true) != pressed_.end(); }

// Keys, feed and stick are summed and then clamped: D held with the stick at 0.7 gives 1.7,
// returned as 1. The scroll and mouse axes are neither clamped nor dead-zoned.
float InputSystem::axis(std::string_view name) const {
  // Two keys for the same direction count once, and opposite directions cancel out to 0.
  auto pair = [this](Key plus1, Key plus2, Key minus1, Key minus2) {
    return ((key(plus1) || key(plus2)) ? 1.0f : 0.0f) - ((key(minus1) || key(minus2)) ? 1.0f : 0.0f);
  };
  auto stick = [this](PadAxis a) {
    const float v = pad_axis(a);
    return std::abs(v) < kPadDeadZone ? 0.0f : v;
  };
  if (name == "Horizontal")
    return std::clamp(pair(Key::D, Key::Right, Key::A, Key::Left) + axis_feed(name) + stick(PadAxis::LeftX), -1.0f, 1.0f);
  if (name == "Vertical")
    return std::clamp(pair(Key::W, Key::Up, Key::S, Key::Down) + axis_feed(name) + stick(PadAxis::LeftY), -1.0f, 1.0f);
  // Scales the frame's total: three notches read as 0.3.
  if (name == "Mouse ScrollWheel") return scroll_ * 0.1f;
  if (name == "Mouse X") return pointer_delta_.x * 0.1f;
  if (name == "Mouse Y") return pointer_delta_.y * 0.1f;
  // Logged once per name, since this may be polled every frame. button_keys() shares the set, so a
  // name reported there is not logged again here.
  if (!warned_.contains(name)) {
    warned_.insert(std::string(name));
    log_error("input: there is no axis '{}' (known: Horizontal, Vertical, Mouse ScrollWheel, Mouse X, Mouse Y)", name);
  }
  return 0;
}

// Returns null for an unknown name, which button(), button_down() and button_up() read as false.
const std::vector<Key>* InputSystem::button_keys(std::string_view name) const {
  auto it = buttons_.find(name);
  if (it != buttons_.end()) return &it->second;
  if (!warned_.contains(name)) {
    warned_.insert(std::string(name));
    log_error("input: there is no button '{}' (known: Brake, Cancel, Submit)", name);
  }
  return nullptr;
}

bool InputSystem::button(std::string_view name) const {
  const auto* keys = button_keys(name);
  return keys && std::any_of(keys->begin(), keys->end(), [this](Key k) { return key(k); });
}
bool InputSystem::button_down(std::string_view name) const {
  const auto* keys = button_keys(name);
  return keys && std::any_of(keys->begin(), keys->end(), [this](Key k) { return key_down(k); });
}
bool InputSystem::button_up(std::string_view name) const {
  const auto* keys = button_keys(name);
  return keys && std::any_of(keys->begin(), keys->end(), [this](Key k) { return key_up(k); });
}

// The reference points into touches_, which begin_frame() erases from and appends to, so do not
// keep it past the frame.
const Touch& InputSystem::touch(int i) const {
  MORWICK_ASSERT(i >= 0 && i < touch_count(), "touch(i) out of range; check touch_count() first");
  return touches_[static_cast<size_t>(i)];
}

// The active flag is set even with no host. Calling again while active hands the host the new
// rectangle.
void InputSystem::start_text_input(Vec4 screen_rect) {
  text_input_active_ = true;
  if (host_) host_->start_text_input(screen_rect);
}

void InputSystem::stop_text_input() {
  // Stopping twice, or without a start, does not reach the host.
  if (!text_input_active_) return;
  text_input_active_ = false;
  if (host_) host_->stop_text_input();
}

// Prefers the current world's system. With no world, or none in it, callers share one static
// instance, so the reference is valid either way; what is set on that instance lasts between
// calls.
InputSystem& input() {
  if (World::has_current())
    if (auto* s = World::current().find_system<InputSystem>()) return *s;
  static InputSystem idle;
  return idle;
}

}  // namespace engine
