#pragma once
/// The settings screen: every comfort setting on one window, laid out for touch, mouse and
/// keyboard (arrows move between controls and move a selected slider, Enter presses). Three
/// columns: the view and controls, sound and captions, and the keys, each key row a button
/// that waits for the next key and binds it (a conflict is refused, the message shown on the
/// screen's message line); "Reset keys" puts every key back. Every change is applied and saved
/// at once through the comfort system; nothing on the screen runs on a timer.
///
/// The component builds its window under its object when created, hidden: `open` shows it and
/// `close` (its "Back" button) hides it again and calls `on_close`. The back key is left to the
/// screens beneath (the game reads it), and a key row refuses it like any reserved key.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/binding.h"
#include "engine/data/schema.h"

namespace engine {

class Object;
class Slider;
class Text;

class ComfortPanel final : public Component {
 public:
  /// Called after the screen closes (the pause panel or the main menu shows itself again).
  std::vector<Binding> on_close;

  void open();
  void close();
  bool is_open() const;
  /// A button of the screen was pressed: its control's number.
  void press(int control);
  /// The action waiting for its key, or empty.
  const std::string& waiting_for() const { return waiting_; }
  /// What the message line says (a refused key, the key just bound).
  std::string message() const;

  void on_create() override;
  void on_frame() override;
  static void describe(SchemaBuilder<ComfortPanel>& s);

  /// Numbers of the screen's buttons; the key rows follow from `kFirstKey`, one an action.
  enum Control {
    InvertLook,
    HeadBob,
    CameraShake,
    Captions,
    CaptionSize,
    Run,
    PauseOnFocusLoss,
    AdaptiveResolution,
    ResetKeys,
    Back,
    kFirstKey = 100
  };

 private:
  struct SliderRow {
    int setting;
    Ref<Slider> slider;
    Ref<Text> value;
  };
  struct ButtonRow {
    int control;
    Ref<Text> value;
  };
  void build();
  Object& column(Object& window, const char* name, const char* title, float x, float top);
  void slider_row(Object& column, const char* name, const char* label, int setting, float min, float max, bool whole);
  void button_row(Object& column, const char* name, const char* label, int control);
  Object& button(Object& parent, const char* name, const std::string& label, int control, Vec2 anchor, Vec2 position, Vec2 size);
  void refresh();
  /// Reads the sliders into the settings when the player moved one.
  void read_sliders();
  std::string button_text(int control) const;
  float slider_value(int setting) const;

  Ref<Object> screen_;
  Ref<Text> message_;
  std::vector<SliderRow> sliders_;
  std::vector<ButtonRow> buttons_;
  std::vector<Ref<Object>> columns_;
  std::string waiting_;
  uint64_t waiting_since_ = 0;
  int rows_in_column_ = 0;
};

}  // namespace engine
