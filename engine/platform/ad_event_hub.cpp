/*
 * Keeps the subscriptions of all channels in one list, in subscription order, and calls the
 * matching handlers for each event. Entries whose owner is gone are erased at the start of a
 * delivery, so until then counting has to skip them.
 */
#include "engine/platform/ad_event_hub.h"

#include <algorithm>
#include <iterator>

#include "engine/core/assert.h"

namespace engine {

const char* ad_channel_label(AdChannel channel) {
  static constexpr const char* labels[] = {"banner", "interstitial", "rewarded video", "native banner"};
  const auto i = static_cast<size_t>(channel);
  // A value outside the enum yields "?" instead of reading past the table.
  return i < std::size(labels) ? labels[i] : "?";
}

bool AdEventHub::Entry::alive() const { return !owner || handles::resolve(owner) != nullptr; }

AdSubscription AdEventHub::subscribe(AdChannel channel, AdEventHandler handler, Handle owner) {
  MORWICK_ASSERT(handler, "subscribe needs a handler to call");
  if (!handler) return {};
  const uint32_t id = next_id_++;
  entries_.push_back({id, channel, std::move(handler), owner});
  return {id};
}

void AdEventHub::unsubscribe(AdSubscription subscription) {
  // Ids start at 1, so an empty subscription (id 0) matches no entry.
  std::erase_if(entries_, [&](const Entry& e) { return e.id == subscription.id; });
}

void AdEventHub::deliver(AdChannel channel, const std::string& event_name, const std::string& message) {
  std::erase_if(entries_, [](const Entry& e) { return !e.alive(); });
  // Handlers may change the subscriptions: call a copy, and skip entries removed meanwhile.
  std::vector<Entry> receivers;
  for (const auto& e : entries_)
    if (e.channel == channel) receivers.push_back(e);
  for (const auto& r : receivers) {
    // If the first handler unsubscribes the second, the second is still in the copy but its id is
    // gone from entries_, so it is skipped. A handler added during delivery is not in the copy and
    // first hears the next event.
    const bool still_subscribed =
        std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == r.id; });
    // Checked again because an earlier handler may have destroyed this owner.
    if (still_subscribed && r.alive()) r.handler(event_name, message);
  }
}

size_t AdEventHub::subscriber_count(AdChannel channel) const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [&](const Entry& e) { return e.channel == channel && e.alive(); }));
}

}  // namespace engine
