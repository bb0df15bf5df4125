#pragma once
// The two ad networks' clients of the running world. The program always installs them; a
// world without them (a test that loads a scene with the services) gets an error line naming
// who asked, and nullptr, instead of an abort.

#include "engine/platform/ad_client.h"
#include "engine/platform/video_ad_client.h"

/// The ad-network client, or nullptr (logged, naming `who`) when none is installed.
engine::AdClient* installed_ad_client(const char* who);
/// The video-ad client, or nullptr (logged, naming `who`) when none is installed.
engine::VideoAdClient* installed_video_ad_client(const char* who);
