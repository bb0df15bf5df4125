/*
 * Picks a promotion each time the dialog is enabled and keeps its index in `random`, which the tap
 * handler reads later, so the address opened belongs to the picture shown.
 */
#include "game/frontend/exit_dialog.h"

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/data/registry.h"
#include "engine/platform/platform_services.h"

MORWICK_COMPONENT(ExitDialog);

void ExitDialog::on_enable() {
  if (adsArray.empty()) {
    // A dialog without promotions shows no picture rather than an empty frame.
    random = -1;
    _adsImage->object().set_active(false);
    return;
  }
  random = engine::random().range(0, static_cast<int>(adsArray.size()));
  // An earlier opening with no entries may have hidden the picture.
  _adsImage->object().set_active(true);
  _adsImage->sprite = adsArray[static_cast<size_t>(random)]._image;
}

void ExitDialog::OnAdsButtonClick() {
  // Covers the -1 of an empty list and an index left too high by a list that has since shrunk.
  if (random < 0 || random >= static_cast<int>(adsArray.size())) return;
  engine::device().open_url(adsArray[static_cast<size_t>(random)]._url);
}

void ExitDialog::describe(engine::SchemaBuilder<ExitDialog>& s) {
  s.field("_adsImage", &ExitDialog::_adsImage)
      .field("adsArray", &ExitDialog::adsArray)
      .state("random", &ExitDialog::random)
      .method("OnAdsButtonClick", &ExitDialog::OnAdsButtonClick);
}
