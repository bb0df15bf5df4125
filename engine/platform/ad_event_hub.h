#pragma once
/// The ad network's four event channels. Every handler subscribed to a channel receives each
/// event of it (name and message). A subscription may name an owner (a component or object):
/// once the owner is destroyed its handler is skipped and dropped, so a handler never runs on
/// a dead subscriber.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/data/value_types.h"

namespace engine {

enum class AdChannel { Banner, Interstitial, RewardedVideo, NativeBanner };
MORWICK_ENUM_NAMES(AdChannel, "Banner", "Interstitial", "RewardedVideo", "NativeBanner")

/// A lowercase name for log lines ("rewarded video").
const char* ad_channel_label(AdChannel channel);

/// Receives an event's name and message.
using AdEventHandler = std::function<void(const std::string& event_name, const std::string& message)>;

/// A subscription; empty (id 0) when subscribing failed.
struct AdSubscription {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const AdSubscription&, const AdSubscription&) = default;
};

class AdEventHub {
 public:
  /// Adds `handler` to `channel`. With an `owner` handle, the handler is skipped once that
  /// object or component is destroyed.
  AdSubscription subscribe(AdChannel channel, AdEventHandler handler, Handle owner = {});
  /// Removes a subscription; unknown or empty ones are ignored.
  void unsubscribe(AdSubscription subscription);
  /// Calls every live handler of `channel`, in the order they subscribed. Handlers may
  /// subscribe, unsubscribe or cause further events while this runs.
  void deliver(AdChannel channel, const std::string& event_name, const std::string& message);
  /// Live subscriptions of `channel`.
  size_t subscriber_count(AdChannel channel) const;

 private:
  struct Entry {
    uint32_t id;
    AdChannel channel;
    AdEventHandler handler;
    Handle owner;
    bool alive() const;
  };
  std::vector<Entry> entries_;
  uint32_t next_id_ = 1;
};

}  // namespace engine
