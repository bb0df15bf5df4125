/*
 * Looks up an ad client by type in the current world, through one template that both public
 * functions share, so a missing world and a missing client end alike in an error line and nullptr.
 */
#include "game/ads/ad_clients.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {
template <class Client>
Client* find_client(const char* who, const char* what) {
  Client* client = engine::World::has_current() ? engine::world().find_system<Client>() : nullptr;
  if (!client)
    engine::log_error("{}: this world has no {} (the program installs it with engine::install_platform_services)",
                      who, what);
  return client;
}
}  // namespace

engine::AdClient* installed_ad_client(const char* who) { return find_client<engine::AdClient>(who, "ad client"); }

engine::VideoAdClient* installed_video_ad_client(const char* who) {
  return find_client<engine::VideoAdClient>(who, "video-ad client");
}
