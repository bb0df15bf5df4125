#pragma once
// The small settings window: a sound toggle, a music toggle and a close button. It flips the
// two saved switches, keeps the two button icons in step with them, and starts or stops the
// music at once.

#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/frontend/sound_controller.h"

class SettingsPopUp final : public engine::Component {
 public:
  /// 0: sound on, 1: sound off, 2: music on, 3: music off.
  std::vector<engine::AssetRef<engine::Sprite>> btnImgList;
  engine::Ref<engine::Image> soundImg;
  engine::Ref<engine::Image> musicImg;
  /// The service, found by type when the popup is created.
  engine::Ref<SoundController> soundController;

  void on_create() override;
  void on_start() override;

  void SoundBtnClick();
  void MusicBtnClick();
  void CloseBtnClick();
  /// Shows each toggle's icon for the switch's current value.
  void UI_Update();

  static void describe(engine::SchemaBuilder<SettingsPopUp>& s);
};
