#pragma once
// Keeps scene sounds to the player's switches: while the sound switch (or, with `music`, the
// music switch) is off, the listed objects, or else this object's children, are switched off,
// so nothing they play is heard; switched back on, they sound again (looping beds restart).
// It acts only when the switch changes, so objects others switch on and off keep their state.

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

class SoundSwitch final : public engine::Component {
 public:
  /// The objects to silence; this object's children when empty.
  std::vector<engine::Ref<engine::Object>> targets;
  /// Follows the music switch instead of the sound switch.
  bool music = false;

  /// Applies the switch as it stands.
  void on_start() override;
  /// Applies it again when it has changed.
  void on_frame() override;

  static void describe(engine::SchemaBuilder<SoundSwitch>& s);

 private:
  bool switched_on() const;
  void apply(bool on);
  std::optional<bool> applied_;
};
