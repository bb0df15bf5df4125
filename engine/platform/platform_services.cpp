/*
 * Builds the six platform systems, hands them to the world and returns references to them. The
 * overlay layer comes first because the bridge, both ad clients and the view are constructed on
 * it. The accessors at the end look their system up in the running world on each call and end the
 * process if it is not there, while find_platform_services reports the same case as nullopt.
 */
#include "engine/platform/platform_services.h"

#include <cstdlib>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/desktop_bridge.h"
#include "engine/platform/desktop_device.h"
#include "engine/platform/local_ad_client.h"
#include "engine/platform/local_video_ad_client.h"
#include "engine/platform/overlay_layer.h"
#include "engine/platform/overlay_view.h"

namespace engine {

namespace {
// Separate streams for the two networks, apart from the world's own generator.
constexpr uint64_t kAdSeedSalt = 0x5eed'0ad5;
constexpr uint64_t kVideoSeedSalt = 0x5eed'71de;

// T may be an interface such as Device, so callers need not know which class was installed. Should
// the assertion let execution go on, the second check still logs and aborts, and the null pointer
// is never dereferenced.
template <class T>
T& require(const char* what) {
  T* service = world().find_system<T>();
  MORWICK_ASSERT(service, "no platform services in this world: did you call engine::install_platform_services?");
  if (!service) {
    log_error("{} asked for before the platform services were installed", what);
    std::abort();
  }
  return *service;
}
}  // namespace

PlatformServices install_platform_services(World& world, PlatformOptions options) {
  MORWICK_ASSERT(!world.find_system<OverlayLayer>(), "the platform services are already installed in this world");
  const DisplayMode display = options.display;
  auto overlays = std::make_unique<OverlayLayer>(Vec2(display.width, display.height));
  overlays->set_unattended(options.unattended);
  // This reference outlives the local pointer: moving a unique_ptr hands over ownership but leaves
  // the object at its address.
  OverlayLayer& layer = *overlays;
  auto launcher = options.launcher ? std::move(options.launcher) : system_browser_launcher();
  const uint64_t seed = world.def().seed;

  auto device = std::make_unique<DesktopDevice>(world, std::move(launcher), display);
  auto bridge = std::make_unique<DesktopBridge>(layer);
  // XOR with a constant of its own gives each client a different seed from the same world seed,
  // and the same world seed gives the same pair again. With seed 0 they are simply the two salts.
  auto ads = std::make_unique<LocalAdClient>(layer, AdSettings::from_build(world.build()), seed ^ kAdSeedSalt);
  auto video = std::make_unique<LocalVideoAdClient>(layer, VideoAdSettings::from_build(world.build()),
                                                    seed ^ kVideoSeedSalt);
  auto view = std::make_unique<OverlayView>(layer);
  // Has to come before the moves below, which leave these pointers null. The references stay good
  // for as long as the world keeps the systems.
  PlatformServices services{layer, *device, *bridge, *ads, *video, *view};
  // The layer ages first, so a closed panel's events reach the game in the same frame.
  world.add_system(std::move(overlays), system_order::kPlatform);
  world.add_system(std::move(device), system_order::kPlatform + 1);
  world.add_system(std::move(bridge), system_order::kPlatform + 2);
  world.add_system(std::move(ads), system_order::kPlatform + 3);
  world.add_system(std::move(video), system_order::kPlatform + 4);
  // Last of the six, so panels opened or closed by the systems before it are drawn in the same
  // frame.
  world.add_system(std::move(view), system_order::kPlatform + 5);
  return services;
}

std::optional<PlatformServices> find_platform_services(const World& world) {
  auto* overlays = world.find_system<OverlayLayer>();
  auto* device = world.find_system<DesktopDevice>();
  auto* bridge = world.find_system<DesktopBridge>();
  auto* ads = world.find_system<LocalAdClient>();
  auto* video = world.find_system<LocalVideoAdClient>();
  auto* view = world.find_system<OverlayView>();
  // All or nothing: a world with only some of the six counts as having none.
  if (!overlays || !device || !bridge || !ads || !video || !view) return std::nullopt;
  return PlatformServices{*overlays, *device, *bridge, *ads, *video, *view};
}

Device& device() { return require<Device>("the device"); }
PlatformBridge& platform_bridge() { return require<PlatformBridge>("the platform bridge"); }
AdClient& ad_client() { return require<AdClient>("the ad client"); }
VideoAdClient& video_ad_client() { return require<VideoAdClient>("the video-ad client"); }
OverlayLayer& platform_overlays() { return require<OverlayLayer>("the platform overlays"); }

}  // namespace engine
