// Installs the platform stand-ins (device, platform-class bridge, ad and video-ad clients and
// the overlays they draw) into every new world. Headless runs have no player and no browser:
// ad panels close as soon as their close button shows, and web addresses are only logged.
#include "app/app.h"
#include "engine/core/log.h"
#include "engine/core/system.h"
#include "engine/platform/platform_services.h"

namespace {

[[maybe_unused]] const bool kInstallsPlatform = (app::register_installer(
    engine::system_order::kPlatform,
    [](engine::World& world, const app::RunOptions& options) {
      engine::PlatformOptions platform;
      platform.unattended = options.headless;
      platform.display = {options.width, options.height, options.fullscreen};
      if (options.headless) {
        platform.launcher = [](const std::string& address) {
          engine::log_info("device: headless run, the browser is not started for {}", address);
          return true;
        };
      }
      engine::install_platform_services(world, std::move(platform));
    }), true);

}  // namespace
