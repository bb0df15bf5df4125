#pragma once
/// Cues that do not rest on colour alone.
///
/// `TextEmblem` shows a shape beside a line of text: the first entry whose word the text
/// contains gives the image its sprite and colour (the keys' and doors' emblems on the
/// description line: "Blue" a circle, "Silver" a diamond); with no word found the image hides.
///
/// `WarningPulse` makes its object swell and shrink in real time while a signal object is
/// shown (the timer while the low-battery warning is up), so the warning reads without its red.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/ui/sprite.h"

namespace engine {

class Image;
class Object;
class Text;

/// One word and the emblem it stands for.
struct EmblemEntry {
  static constexpr std::string_view kTypeName = "EmblemEntry";
  std::string word;
  AssetRef<Sprite> sprite;
  Color color = Color::white();
  static void describe(SchemaBuilder<EmblemEntry>& s) {
    s.field("word", &EmblemEntry::word).field("sprite", &EmblemEntry::sprite).field("color", &EmblemEntry::color);
  }
};

class TextEmblem final : public Component {
 public:
  /// The text read every frame.
  Ref<Text> source;
  /// Shown (and tinted) with the matching entry; its object is hidden when none matches.
  Ref<Image> emblem;
  std::vector<EmblemEntry> entries;

  void on_frame() override;
  static void describe(SchemaBuilder<TextEmblem>& s);
};

class WarningPulse final : public Component {
 public:
  /// Pulses while this object is active in the hierarchy.
  Ref<Object> signal;
  /// How much larger at the swell's height (0.1: a tenth).
  float amount = 0.1f;
  /// Swells a second.
  float rate = 1.5f;

  bool pulsing() const { return pulsing_; }
  void on_frame() override;
  void on_disable() override;
  static void describe(SchemaBuilder<WarningPulse>& s);

 private:
  bool pulsing_ = false;
  float phase_ = 0;
};

}  // namespace engine
