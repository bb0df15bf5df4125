#pragma once
/// Installs the desktop's platform services into a world and finds them again. Each service is
/// one of the world's systems; `device()`, `platform_bridge()`, `ad_client()` and
/// `video_ad_client()` give the running world's one (the process-wide instance the game uses).

#include <memory>
#include <optional>

#include "engine/platform/ad_client.h"
#include "engine/platform/device.h"
#include "engine/platform/platform_bridge.h"
#include "engine/platform/program_launcher.h"
#include "engine/platform/video_ad_client.h"

namespace engine {

class World;
class OverlayLayer;
class DesktopDevice;
class DesktopBridge;
class LocalAdClient;
class LocalVideoAdClient;
class OverlayView;

struct PlatformOptions {
  /// No player at the screen: ad panels close themselves when their close button shows.
  bool unattended = false;
  DisplayMode display;
  /// Opens web addresses; empty means the system browser.
  UrlLauncher launcher;
};

/// The installed services, for tests and the backends that draw or feed them.
struct PlatformServices {
  OverlayLayer& overlays;
  DesktopDevice& device;
  DesktopBridge& bridge;
  LocalAdClient& ads;
  LocalVideoAdClient& video_ads;
  OverlayView& view;
};

/// Adds the overlay layer, the device, the bridge, both ad clients and the overlays' view (it
/// draws once the world has a UI system) to `world`, with the ad settings of its build config
/// and fill draws seeded from its seed. Once per world.
PlatformServices install_platform_services(World& world, PlatformOptions options = {});
/// The services installed in `world`, or nullopt when there are none.
std::optional<PlatformServices> find_platform_services(const World& world);

/// The running world's services. Asserts when none were installed.
Device& device();
PlatformBridge& platform_bridge();
AdClient& ad_client();
VideoAdClient& video_ad_client();
OverlayLayer& platform_overlays();

}  // namespace engine
