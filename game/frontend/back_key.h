#pragma once
// What the back key (Escape, the phone's back button) does on a screen: its bindings are called
// when the key goes down. With several live on one screen, only the last in scene order answers,
// so a dialog laid over a page takes the key from the page beneath it.

#include <vector>

#include "engine/core/object.h"
#include "engine/data/binding.h"
#include "engine/data/schema.h"

class BackKey final : public engine::Component {
 public:
  /// Called, in order, when the back key goes down while this is the topmost live `BackKey`.
  std::vector<engine::Binding> on_back;
  /// When set, the key is answered only while this object is shown (a window of a prefab that
  /// cannot carry the component itself).
  engine::Ref<engine::Object> while_shown;

  /// Claims the key press (a later `BackKey` claims it over this one).
  void on_frame() override;
  /// The claimant answers.
  void on_late_frame() override;
  void on_enable() override { ++live_; }
  void on_disable() override { --live_; }

  /// Whether the screen has its own answer to the back key (a live `BackKey`), so a component
  /// that would otherwise quit the game on it leaves the key to the screen.
  static bool screen_answers() { return live_ > 0; }

  static void describe(engine::SchemaBuilder<BackKey>& s) {
    s.field("on_back", &BackKey::on_back).field("while_shown", &BackKey::while_shown);
  }

 private:
  static engine::Ref<BackKey> claimant_;
  static inline int live_ = 0;
};
