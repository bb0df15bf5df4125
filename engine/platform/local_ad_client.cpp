/*
 * Plays an ad network on the local machine: requests fill slots, tick() counts their loads down
 * through the supply, and outcomes leave as events. The two full-screen channels have one fixed
 * slot each, while banners sit in a list under channel and instance name. A slot's `shown` holds
 * the id of its overlay, with 0 for none. raise() only logs and queues; handlers run in
 * deliver_events(), after the slots have been walked, so they can call back into the client.
 * initialize() has to come first, or loads and shows are answered with a failure event.
 */
#include "engine/platform/local_ad_client.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
bool is_full_screen(AdChannel channel) {
  return channel == AdChannel::Interstitial || channel == AdChannel::RewardedVideo;
}
size_t channel_index(AdChannel channel) { return static_cast<size_t>(channel); }
}  // namespace

LocalAdClient::LocalAdClient(OverlayLayer& overlays, AdSettings settings, uint64_t seed)
    : overlays_(overlays),
      settings_(settings),
      supply_(settings.load_delay_seconds, settings.fill_rate, seed) {}

void LocalAdClient::initialize(const AdProperties& properties) {
  log_info("ads: {} with {} properties (local network: loads take {:.2f} s, fill rate {:.2f})",
           initialized_ ? "initialised again" : "initialised", properties.values().size(),
           settings_.load_delay_seconds, settings_.fill_rate);
  // A second initialisation replaces the properties but leaves slots, running loads and queued
  // events as they are.
  properties_ = properties;
  initialized_ = true;
}

LocalAdClient::FullScreenSlot& LocalAdClient::slot(AdChannel channel) {
  MORWICK_ASSERT(is_full_screen(channel), "only interstitials and rewarded videos have a full-screen slot");
  return full_screen_[channel == AdChannel::Interstitial ? 0 : 1];
}
const LocalAdClient::FullScreenSlot& LocalAdClient::slot(AdChannel channel) const {
  // The cast is sound because the other overload only picks a slot and changes nothing.
  return const_cast<LocalAdClient*>(this)->slot(channel);
}

bool LocalAdClient::is_interstitial_ready() const { return slot(AdChannel::Interstitial).ready; }
void LocalAdClient::show_interstitial() { show_full_screen(AdChannel::Interstitial); }
void LocalAdClient::load_interstitial(std::string_view unit_id) { load_full_screen(AdChannel::Interstitial, unit_id); }
bool LocalAdClient::is_rewarded_video_ready() const { return slot(AdChannel::RewardedVideo).ready; }
void LocalAdClient::show_rewarded_video() { show_full_screen(AdChannel::RewardedVideo); }
void LocalAdClient::load_rewarded_video(std::string_view unit_id) { load_full_screen(AdChannel::RewardedVideo, unit_id); }

void LocalAdClient::show_banner(std::string_view unit_id, AdSize size, AdPosition position, float vertical_margin,
                                std::string_view instance_name) {
  show_banner_on(AdChannel::Banner, unit_id, size, position, vertical_margin, instance_name);
}
void LocalAdClient::remove_banner(std::string_view instance_name) { remove_banner_on(AdChannel::Banner, instance_name); }
void LocalAdClient::show_native_banner(std::string_view unit_id, AdSize size, AdPosition position,
                                       float vertical_margin, std::string_view instance_name) {
  show_banner_on(AdChannel::NativeBanner, unit_id, size, position, vertical_margin, instance_name);
}
void LocalAdClient::remove_native_banner(std::string_view instance_name) {
  remove_banner_on(AdChannel::NativeBanner, instance_name);
}

// An uninitialised client turns the request down with `failure_event`. An empty unit is still
// served and only warned about, once per channel, so a game that asks repeatedly does not fill the
// log.
bool LocalAdClient::check_ready_to_serve(AdChannel channel, std::string_view unit_id, std::string_view failure_event) {
  if (!initialized_) {
    log_error("ads: {} asked for before the client was initialised", ad_channel_label(channel));
    raise(channel, failure_event, "the ad client is not initialised");
    return false;
  }
  if (unit_id.empty() && !warned_empty_unit_[channel_index(channel)]) {
    warned_empty_unit_[channel_index(channel)] = true;
    log_warning("ads: {} asked for with an empty ad unit identifier; a real network would refuse it",
                ad_channel_label(channel));
  }
  return true;
}

void LocalAdClient::load_full_screen(AdChannel channel, std::string_view unit_id) {
  if (!check_ready_to_serve(channel, unit_id, ad_events::kFailedToLoad)) return;
  FullScreenSlot& s = slot(channel);
  if (s.ready) {
    // Names the unit that was loaded, which can differ from the one asked for now.
    raise(channel, ad_events::kLoaded, s.name);  // the ad already loaded is the answer
    return;
  }
  // Set before the test for a running load, so the latest unit wins: asking for "a" and then "b"
  // during the countdown gives one loaded event, named "b", at the time "a" was due.
  s.name = std::string(unit_id);
  if (s.load.active) return;  // one request at a time; it answers for both
  supply_.start(s.load);
  log_info("ads: loading {} '{}'", ad_channel_label(channel), s.name);
}

void LocalAdClient::show_full_screen(AdChannel channel) {
  FullScreenSlot& s = slot(channel);
  if (!initialized_) {
    raise(channel, ad_events::kFailedToShow, "the ad client is not initialised");
    return;
  }
  if (!s.ready) {
    raise(channel, ad_events::kFailedToShow, "no ad loaded");
    return;
  }
  // This refusal comes before `ready` is cleared, so the loaded ad is kept and can be shown once
  // the screen is free.
  if (overlays_.has_full_screen()) {
    raise(channel, ad_events::kFailedToShow, "another ad is on screen");
    return;
  }
  // Showing uses the ad up. From here on a new load can start, even while this ad is still on
  // screen.
  s.ready = false;
  OverlayDef def;
  def.kind = OverlayKind::FullScreenAd;
  def.title = channel == AdChannel::Interstitial ? "Interstitial ad" : "Rewarded video ad";
  def.detail = s.name;
  def.full_screen = true;
  def.button_delay = settings_.close_button_delay_seconds;
  def.button_label = "Close";
  def.press_when_unattended = true;
  // The unit is captured by value, because a load requested while the ad is open can rename the
  // slot, and the close event must name the ad that was shown.
  def.on_button = owner_.guard([this, channel, unit = s.name] { full_screen_closed(channel, unit); });
  s.shown = overlays_.show(std::move(def));
  raise(channel, ad_events::kOpened, s.name);
}

void LocalAdClient::full_screen_closed(AdChannel channel, const std::string& unit) {
  // Cleared first, so full_screen_ad() no longer reports the ad when the events below reach their
  // handlers.
  slot(channel).shown = 0;
  // Queued ahead of the close event, so a handler learns of the reward before it hears that the ad
  // is gone.
  if (channel == AdChannel::RewardedVideo) raise(channel, ad_events::kRewarded, "1");
  raise(channel, ad_events::kClosed, unit);
}

// The result points into `banners_`, so it must not be used after that banner is erased.
LocalAdClient::BannerSlot* LocalAdClient::find_banner(AdChannel channel, std::string_view instance_name) {
  for (auto& b : banners_)
    if (b.channel == channel && b.instance == instance_name) return &b;
  return nullptr;
}

void LocalAdClient::show_banner_on(AdChannel channel, std::string_view unit_id, AdSize size, AdPosition position,
                                   float margin, std::string_view instance_name) {
  MORWICK_ASSERT(!instance_name.empty(), "a banner needs an instance name to be removed by later");
  if (!check_ready_to_serve(channel, unit_id, ad_events::kFailedToLoad)) return;
  // Only negative sizes are replaced; zero passes as given.
  if (size.width < 0 || size.height < 0) {
    log_error("ads: {} '{}' has a negative size {} x {}; using the smart-banner size", ad_channel_label(channel),
              instance_name, size.width, size.height);
    size = AdSize::smart_banner();
  }
  // A known name is updated in place, with no new load and no event. A banner on screen moves at
  // once; one still loading keeps its countdown and appears with the new values.
  if (BannerSlot* b = find_banner(channel, instance_name)) {
    b->unit = std::string(unit_id);
    b->size = size;
    b->position = position;
    b->margin = margin;
    if (b->shown) overlays_.move(b->shown, size.panel(), position, margin);
    return;
  }
  // Starts with an idle load and no overlay; the banner reaches the screen from tick() once its
  // load is filled, without another call from the game.
  BannerSlot b{channel, std::string(instance_name), std::string(unit_id), size, position, margin, {}, 0};
  supply_.start(b.load);
  log_info("ads: loading {} '{}' for '{}'", ad_channel_label(channel), b.instance, b.unit);
  banners_.push_back(std::move(b));
}

void LocalAdClient::remove_banner_on(AdChannel channel, std::string_view instance_name) {
  BannerSlot* b = find_banner(channel, instance_name);
  if (!b) {
    log_debug(format("ads: no {} named '{}' to remove", ad_channel_label(channel), instance_name));
    return;
  }
  const bool was_shown = b->shown != 0;
  if (was_shown) overlays_.remove(b->shown);
  // Copied because the erase destroys the slot, while the name is still needed for the comparison
  // and the message.
  std::string name = b->instance;
  std::erase_if(banners_, [&](const BannerSlot& s) { return s.channel == channel && s.instance == name; });
  // A close event is raised only for a banner that had opened. One removed during loading gets no
  // event, and its countdown goes with it.
  if (was_shown)
    raise(channel, ad_events::kClosed, std::move(name));
  else
    log_info("ads: {} '{}' removed before it loaded", ad_channel_label(channel), name);
}

void LocalAdClient::put_banner_on_screen(BannerSlot& banner) {
  OverlayDef def;
  def.kind = banner.channel == AdChannel::Banner ? OverlayKind::Banner : OverlayKind::NativeBanner;
  def.title = banner.channel == AdChannel::Banner ? "Banner ad" : "Native ad";
  def.detail = banner.unit;
  def.size = banner.size.panel();
  def.anchor = banner.position;
  def.margin = banner.margin;
  // The overlay is made before the events are queued, so a handler for either of them already
  // finds the banner on screen. Loaded and opened follow directly on each other, since a banner
  // has no separate show step.
  banner.shown = overlays_.show(std::move(def));
  raise(banner.channel, ad_events::kLoaded, banner.instance);
  raise(banner.channel, ad_events::kOpened, banner.instance);
}

void LocalAdClient::tick(float seconds) {
  for (AdChannel channel : {AdChannel::Interstitial, AdChannel::RewardedVideo}) {
    FullScreenSlot& s = slot(channel);
    // The outer test asks whether the load was answered at all, the inner one whether it was
    // filled; an answer of false still enters this branch and reports the failure.
    if (auto filled = supply_.tick(s.load, seconds)) {
      s.ready = *filled;
      if (*filled)
        raise(channel, ad_events::kLoaded, s.name);
      else
        raise(channel, ad_events::kFailedToLoad, format("no fill for '{}'", s.name));
    }
  }
  std::vector<std::string> unfilled;
  for (auto& b : banners_) {
    if (auto filled = supply_.tick(b.load, seconds)) {
      if (*filled) {
        put_banner_on_screen(b);
      } else {
        raise(b.channel, ad_events::kFailedToLoad, format("no fill for '{}'", b.instance));
        // Erasing here would disturb the loop over `banners_`, so the slot is only marked and
        // swept up afterwards. An empty name can serve as the mark because show_banner_on()
        // asserts that a banner has one. The message above has to be built before the name is
        // cleared.
        b.instance.clear();  // forgotten: nothing of it is on screen
      }
    }
  }
  std::erase_if(banners_, [](const BannerSlot& b) { return b.instance.empty(); });
}

void LocalAdClient::raise(AdChannel channel, std::string_view event_name, std::string message) {
  log_info("ads: {} {} ({})", ad_channel_label(channel), event_name, message);
  queue_.push_back({channel, std::string(event_name), std::move(message)});
}

void LocalAdClient::deliver_events() {
  // Without this guard a handler that calls advance() or press_close() would start a second
  // delivery inside the first and deliver later events before the current handler had finished.
  if (delivering_) return;  // a handler's own calls queue events that this loop delivers
  delivering_ = true;
  while (!queue_.empty()) {
    // Taken off the queue before the handler runs, as the handler may add events to it. They go to
    // the back and are delivered in the same loop, which tests the queue again after each event.
    QueuedEvent e = std::move(queue_.front());
    queue_.pop_front();
    events().deliver(e.channel, e.name, e.message);
  }
  delivering_ = false;
}

void LocalAdClient::advance(float seconds) {
  MORWICK_ASSERT(seconds >= 0, "time only runs forward");
  // Loads are settled first, so an ad that comes due in this step is reported in the same step.
  tick(seconds);
  deliver_events();
}

// Unscaled time keeps loads running while game time is slowed or stopped.
void LocalAdClient::update(World& world, float) { advance(world.clock().unscaled_delta); }

void LocalAdClient::set_ready(AdChannel channel, bool ready) {
  FullScreenSlot& s = slot(channel);
  s.ready = ready;
  // Drops a running load, whose answer would otherwise overwrite the state just set. No event is
  // raised.
  s.load = {};
}

// Forces the loads pending at this moment and lets a step of zero seconds settle them. A load that
// a handler starts in response is not forced and counts down as usual.
void LocalAdClient::complete_loads(bool filled) {
  for (auto& s : full_screen_)
    if (s.load.active) s.load.forced = filled;
  for (auto& b : banners_)
    if (b.load.active) b.load.forced = filled;
  advance(0);
}

bool LocalAdClient::press_close() {
  const Overlay* ad = full_screen_ad();
  if (!ad) return false;
  const bool pressed = overlays_.press_button(ad->id);
  // Delivers what the button's handler queued right away instead of at the next update.
  deliver_events();
  return pressed;
}

bool LocalAdClient::is_loading(AdChannel channel) const {
  // The channels are split here because slot() asserts on a banner channel; for banners, one
  // pending load on the channel is enough.
  if (is_full_screen(channel)) return slot(channel).load.active;
  return std::any_of(banners_.begin(), banners_.end(),
                     [&](const BannerSlot& b) { return b.channel == channel && b.load.active; });
}

std::vector<std::string> LocalAdClient::banners_on_screen(AdChannel channel) const {
  std::vector<std::string> out;
  for (const auto& b : banners_)
    if (b.channel == channel && b.shown) out.push_back(b.instance);
  return out;
}

const Overlay* LocalAdClient::banner_overlay(AdChannel channel, std::string_view instance_name) const {
  // The overlay belongs to the overlay layer; a banner that is unknown or still loading gives
  // null.
  for (const auto& b : banners_)
    if (b.channel == channel && b.instance == instance_name && b.shown) return overlays_.find(b.shown);
  return nullptr;
}

const Overlay* LocalAdClient::full_screen_ad() const {
  for (const auto& s : full_screen_)
    if (s.shown) return overlays_.find(s.shown);
  return nullptr;
}

}  // namespace engine
