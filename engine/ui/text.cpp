/*
 * Registers the Text component and describes its own fields to the schema, after the ones
 * describe_graphic adds.
 */
#include "engine/ui/text.h"

#include "engine/data/registry.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(Text);

void Text::describe(SchemaBuilder<Text>& s) {
  describe_graphic(s);
  s.field("text", &Text::text)
      .field("font_size", &Text::font_size)
      .field("alignment", &Text::alignment)
      .field("wrap", &Text::wrap)
      .field("line_spacing", &Text::line_spacing);
}

}  // namespace engine
