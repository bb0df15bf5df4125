#pragma once
// The exit dialog's promotion: a picture chosen at random each time the dialog opens; a tap on it
// opens that entry's web address.

#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/data/schema.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

/// One promotion entry.
struct Ads {
  static constexpr std::string_view kTypeName = "Ads";
  engine::AssetRef<engine::Sprite> _image;
  /// Opened on a tap (http and https only).
  std::string _url;
  /// Not used by the game.
  std::string BundleId;

  static void describe(engine::SchemaBuilder<Ads>& s) {
    s.field("_image", &Ads::_image).field("_url", &Ads::_url).field("BundleId", &Ads::BundleId);
  }
};

class ExitDialog final : public engine::Component {
 public:
  /// Where the chosen picture is shown.
  engine::Ref<engine::Image> _adsImage;
  std::vector<Ads> adsArray;
  /// The entry chosen when the dialog was last shown; -1 when there is none.
  int random = -1;

  /// Picks an entry and shows its picture; with no entries the picture is hidden.
  void on_enable() override;

  /// Opens the chosen entry's address; nothing when there is no entry.
  void OnAdsButtonClick();

  static void describe(engine::SchemaBuilder<ExitDialog>& s);
};
