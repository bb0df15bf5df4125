/*
 * Builds the ad network that the tests drive: the constructor puts a journal handler on the four
 * channels and then initialises the client, pass moves time on, and take hands the journal over.
 */
#include "tests/engine/platform/ad_fixture.h"

namespace testing_support {

using namespace engine;

AdSettings quick_ad_settings(float fill_rate) {
  AdSettings s;
  s.load_delay_seconds = 1;
  s.fill_rate = fill_rate;
  s.close_button_delay_seconds = 3;
  return s;
}

AdNetwork::AdNetwork(AdSettings settings, uint64_t seed) : client(overlays, settings, seed) {
  for (AdChannel channel :
       {AdChannel::Banner, AdChannel::Interstitial, AdChannel::RewardedVideo, AdChannel::NativeBanner}) {
    // The handler keeps a pointer to this network, so the network must stay where it was built.
    client.subscribe(channel, [this, channel](const std::string& name, const std::string& message) {
      events.push_back(std::string(morwick_enum_names(channel)[static_cast<size_t>(channel)]) + ":" + name + ":" +
                       message);
    });
  }
  client.initialize(AdProperties::defaults());
}

void AdNetwork::pass(float seconds) {
  overlays.advance(seconds);
  client.advance(seconds);
}

Events AdNetwork::take() {
  Events out;
  // The swap also empties the journal, so the next take returns just the events delivered after
  // this one.
  out.swap(events);
  return out;
}

}  // namespace testing_support
