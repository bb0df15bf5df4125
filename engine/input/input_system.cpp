#include "engine/input/input_system.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
size_t key_index(Key k) { return static_cast<size_t>(k); }
bool valid_key(Key k) { return k > Key::None && k < Key::Count; }
constexpr int kMouseTouchId = 0;
}  // namespace

InputSystem::InputSystem() {
  buttons_["Brake"] = {Key::Space};
  buttons_["Cancel"] = {Key::Escape};
  buttons_["Submit"] = {Key::Enter};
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
  push(EventKind::Key, static_cast<int>(key), down);
}

void InputSystem::queue_pointer_move(Vec2 position) { push(EventKind::PointerMove, 0, false, position); }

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

void InputSystem::queue_frame_break() { queue_.push_back(Event{EventKind::Break}); }

void InputSystem::queue_release_all() { queue_.push_back(Event{EventKind::ReleaseAll}); }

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
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta = {0, 0};
  }
  pressed_.fill(false);
  released_.fill(false);
  pointer_pressed_.fill(false);
  pointer_released_.fill(false);
  pointer_delta_ = {0, 0};
  scroll_ = 0;
  text_.clear();
  while (!queue_.empty()) {
    if (queue_.front().kind == EventKind::Break) {
      queue_.pop_front();
      break;
    }
    if (!apply(queue_.front())) break;
    queue_.pop_front();
  }
}

bool InputSystem::apply(const Event& e) {
  switch (e.kind) {
    case EventKind::Key: {
      const size_t k = static_cast<size_t>(e.code);
      if (e.down) {
        if (held_[k]) return true;  // auto-repeat
        if (released_[k]) return false;
        held_[k] = pressed_[k] = true;
      } else {
        if (!held_[k]) return true;
        if (pressed_[k]) return false;
        held_[k] = false;
        released_[k] = true;
      }
      return true;
    }
    case EventKind::PointerButton: {
      const size_t b = static_cast<size_t>(e.code);
      if (e.down) {
        if (pointer_held_[b]) return true;
        if (pointer_released_[b]) return false;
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
      pointer_delta_ += e.position - pointer_;
      pointer_ = e.position;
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
      return apply_touch(e.code, e.position, e.phase);
    case EventKind::Text:
      text_ += e.text;
      return true;
    case EventKind::ReleaseAll:
      release_everything();
      return true;
    case EventKind::Break:
      return false;
  }
  return true;
}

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
      if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
      return true;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (it == touches_.end() || ended_now) return true;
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
  for (Touch& t : touches_)
    if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
  feeds_.clear();
}

// ---- reading ----------------------------------------------------------------------------------

bool InputSystem::key(Key k) const { return valid_key(k) && held_[key_index(k)]; }
bool InputSystem::key_down(Key k) const { return valid_key(k) && pressed_[key_index(k)]; }
bool InputSystem::key_up(Key k) const { return valid_key(k) && released_[key_index(k)]; }
bool InputSystem::any_key() const { return std::find(held_.begin(), held_.end(), true) != held_.end(); }
bool InputSystem::any_key_down() const { return std::find(pressed_.begin(), pressed_.end(), true) != pressed_.end(); }

float InputSystem::axis(std::string_view name) const {
  auto pair = [this](Key plus1, Key plus2, Key minus1, Key minus2) {
    return ((key(plus1) || key(plus2)) ? 1.0f : 0.0f) - ((key(minus1) || key(minus2)) ? 1.0f : 0.0f);
  };
  if (name == "Horizontal")
    return std::clamp(pair(Key::D, Key::Right, Key::A, Key::Left) + axis_feed(name), -1.0f, 1.0f);
  if (name == "Vertical") return std::clamp(pair(Key::W, Key::Up, Key::S, Key::Down) + axis_feed(name), -1.0f, 1.0f);
  if (name == "Mouse ScrollWheel") return scroll_ * 0.1f;
  if (name == "Mouse X") return pointer_delta_.x * 0.1f;
  if (name == "Mouse Y") return pointer_delta_.y * 0.1f;
  if (!warned_.contains(name)) {
    warned_.insert(std::string(name));
    log_error("input: there is no axis '{}' (known: Horizontal, Vertical, Mouse ScrollWheel, Mouse X, Mouse Y)", name);
  }
  return 0;
}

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

const Touch& InputSystem::touch(int i) const {
  MORWICK_ASSERT(i >= 0 && i < touch_count(), "touch(i) out of range; check touch_count() first");
  return touches_[static_cast<size_t>(i)];
}

void InputSystem::start_text_input(Vec4 screen_rect) {
  text_input_active_ = true;
  if (host_) host_->start_text_input(screen_rect);
}

void InputSystem::stop_text_input() {
  if (!text_input_active_) return;
  text_input_active_ = false;
  if (host_) host_->stop_text_input();
}

InputSystem& input() {
  if (World::has_current())
    if (auto* s = World::current().find_system<InputSystem>()) return *s;
  static InputSystem idle;
  return idle;
}

}  // namespace engine
