#pragma once
// A local ad network on its own overlay layer, with a journal of every event it delivers.

#include <string>
#include <vector>

#include "engine/platform/local_ad_client.h"
#include "engine/platform/overlay_layer.h"

namespace testing_support {

using Events = std::vector<std::string>;

/// Quick settings: loads answer after 1 s, always filled, close button after 3 s.
engine::AdSettings quick_ad_settings(float fill_rate = 1);

struct AdNetwork {
  explicit AdNetwork(engine::AdSettings settings = quick_ad_settings(), uint64_t seed = 7);
  /// Lets real time pass, the layer first as in a running world.
  void pass(float seconds);
  /// Every event so far as "channel:event:message", then forgets them.
  Events take();

  engine::OverlayLayer overlays;
  engine::LocalAdClient client;
  Events events;
};

}  // namespace testing_support
