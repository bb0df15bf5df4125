#pragma once
// What the back key (Escape, the phone's back button) does on a screen: its bindings are called
// when the key goes down. With several live on one screen, only the last in scene order answers,
// so a dialog laid over a page takes the key from the page beneath it.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/binding.h"
#include "engine/data/schema.h"

class BackKey final : public engine::Component {
 public:
  /// Called, in order, when the back key goes down while this is the topmost live `BackKey`.
  std::vector<engine::Binding> on_back;

  /// Claims the key press (a later `BackKey` claims it over this one).
  void on_frame() override;
  /// The claimant answers.
  void on_late_frame() override;

  static void describe(engine::SchemaBuilder<BackKey>& s) { s.field("on_back", &BackKey::on_back); }

 private:
  static engine::Ref<BackKey> claimant_;
};
