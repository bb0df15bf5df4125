#pragma once
// The options menu's loader: loads a scene by name and stretches a line bar with the progress.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/data/schema.h"
#include "engine/ui/image.h"

class LoadScene final : public engine::Component {
 public:
  /// The scene to load.
  std::string levelName;
  /// The progress line: its width follows the load, its height stays.
  engine::Ref<engine::Image> lineBar;
  /// A load is under way; the line follows the progress only then.
  bool isLoading = false;
  /// The running load.
  std::shared_ptr<engine::LoadOperation> async;

  /// Stretches the line while loading.
  void on_frame() override;

  /// Loads `levelName` (started by name, "_Start", by the options menu).
  engine::Routine _Start();

  static void describe(engine::SchemaBuilder<LoadScene>& s);
};
