#pragma once
// Shows or hides a group of buttons on request (a drawer of extra buttons, buttons that appear
// after an animation).

#include <vector>

#include "engine/core/object.h"
#include "engine/data/schema.h"

class DealyButtons final : public engine::Component {
 public:
  /// The group, switched first to last.
  std::vector<engine::Ref<engine::Object>> Dealy_Buttons;
  /// The index of the object being switched.
  int a = 0;

  /// Runs time again and shows the group.
  void on_start() override;

  /// Runs time again and shows the group.
  void showagain();
  /// Hides the group.
  void Hideagain();

  static void describe(engine::SchemaBuilder<DealyButtons>& s);

 private:
  void switch_all(bool on);
};
