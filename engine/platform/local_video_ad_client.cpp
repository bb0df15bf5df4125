/*
 * Keeps a set of named video placements that load, show one at a time and report each outcome to
 * the caller's callback. Initialising starts the loads, `advance` counts them down, and `show`
 * uses up a ready placement and puts a panel on the overlay layer. The panel's button or expiry,
 * or a test call, leads to `end_video`, which queues the result and starts the next load.
 * Callbacks run from `deliver_results`, never inside `show`, so a refused video also answers later
 * through the same queue.
 */
#include "engine/platform/local_video_ad_client.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

// `supply_` reads `settings_`, not the moved-from parameter, so `settings_` must stay declared
// before it.
LocalVideoAdClient::LocalVideoAdClient(OverlayLayer& overlays, VideoAdSettings settings, uint64_t seed)
    : overlays_(overlays),
      settings_(std::move(settings)),
      supply_(settings_.load_delay_seconds, settings_.fill_rate, seed) {
  for (const auto& name : settings_.placements) placements_.push_back({name, {}, false});
}

void LocalVideoAdClient::initialize(std::string_view game_id, bool test_mode) {
  if (game_id.empty())
    log_warning("video ads: initialised without a game identifier; a real network would refuse it");
  log_info("video ads: {} for game '{}'{} ({} placements)", initialized_ ? "initialised again" : "initialised",
           game_id, test_mode ? " in test mode" : "", placements_.size());
  game_id_ = std::string(game_id);
  test_mode_ = test_mode;
  initialized_ = true;
  // Placements that are ready or already loading keep their state, so initialising again doesn't
  // restart their delay.
  for (auto& p : placements_)
    if (!p.ready && !p.load.active) supply_.start(p.load);
}

LocalVideoAdClient::Placement* LocalVideoAdClient::find(std::string_view placement) {
  for (auto& p : placements_)
    if (p.name == placement) return &p;
  return nullptr;
}
const LocalVideoAdClient::Placement* LocalVideoAdClient::find(std::string_view placement) const {
  return const_cast<LocalVideoAdClient*>(this)->find(placement);
}

bool LocalVideoAdClient::is_ready() const { return is_ready(settings_.default_placement); }

bool LocalVideoAdClient::is_ready(std::string_view placement) const {
  const Placement* p = find(placement);
  // The insert succeeds once per name, so polling an unknown placement every frame logs a single
  // warning.
  if (!p && warned_unknown_.insert(std::string(placement)).second)
    log_warning("video ads: no placement '{}' on this network (settings.video_ads)", placement);
  return initialized_ && p && p->ready;
}

void LocalVideoAdClient::show(std::string_view placement) { show(placement, ShowOptions{}); }

void LocalVideoAdClient::show(std::string_view placement, ShowOptions options) {
  Placement* p = find(placement);
  if (!initialized_) return refuse(placement, std::move(options), "the client is not initialised");
  if (!p) return refuse(placement, std::move(options), "there is no such placement");
  // This looks at the whole layer, so a full-screen overlay put there by another service also
  // blocks the video.
  if (overlays_.has_full_screen()) return refuse(placement, std::move(options), "another ad is on screen");
  if (!p->ready) return refuse(placement, std::move(options), "no video is ready");
  // The fill is spent here, but the next load waits for `end_video`.
  p->ready = false;
  OverlayDef def;
  def.kind = OverlayKind::VideoPanel;
  def.title = test_mode_ ? "Video ad (test)" : "Video ad";
  def.detail = p->name;
  def.full_screen = true;
  def.button_delay = settings_.skip_button_delay_seconds;
  def.button_label = "Skip";
  def.press_when_unattended = true;
  def.lifetime = settings_.video_seconds;
  // The layer takes the panel off screen before it runs either callback, so `end_video` doesn't
  // remove it.
  def.on_button = owner_.guard([this] { end_video(ShowResult::Skipped); });
  def.on_expire = owner_.guard([this] { end_video(ShowResult::Finished); });
  showing_ = {p->name, std::move(options), overlays_.show(std::move(def))};
  log_info("video ads: showing '{}'", p->name);
}

void LocalVideoAdClient::refuse(std::string_view placement, ShowOptions options, std::string_view reason) {
  log_warning("video ads: cannot show '{}': {}", placement, reason);
  results_.push_back({std::move(options), ShowResult::Failed});
}

void LocalVideoAdClient::end_video(ShowResult result) {
  log_info("video ads: '{}' {}", showing_.placement, show_result_name(result));
  results_.push_back({std::move(showing_.options), result});
  if (Placement* p = find(showing_.placement)) supply_.start(p->load);  // the next video
  // Clearing this before the result is delivered lets a callback find nothing showing and start
  // another video.
  showing_ = {};
}

bool LocalVideoAdClient::end_by_test(ShowResult result) {
  if (!is_showing()) return false;
  // Removing the overlay runs no callback, so the video ends once, with the result given here.
  overlays_.remove(showing_.overlay);
  end_video(result);
  deliver_results();
  return true;
}

bool LocalVideoAdClient::skip() { return end_by_test(ShowResult::Skipped); }
bool LocalVideoAdClient::finish() { return end_by_test(ShowResult::Finished); }
bool LocalVideoAdClient::fail() { return end_by_test(ShowResult::Failed); }

void LocalVideoAdClient::deliver_results() {
  // A callback may call `skip` or `advance` and come back here; the nested call returns and the
  // outer loop delivers what was added.
  if (delivering_) return;
  delivering_ = true;
  while (!results_.empty()) {
    QueuedResult r = std::move(results_.front());
    results_.pop_front();
    // A result without an owner is still delivered; one whose owner no longer resolves is dropped.
    const bool owner_gone = r.options.owner && !handles::resolve(r.options.owner);
    if (r.options.result_callback && !owner_gone) r.options.result_callback(r.result);
  }
  delivering_ = false;
}

void LocalVideoAdClient::advance(float seconds) {
  MORWICK_ASSERT(seconds >= 0, "time only runs forward");
  for (auto& p : placements_) {
    auto filled = supply_.tick(p.load, seconds);
    if (!filled) continue;
    p.ready = *filled;
    if (*filled) {
      log_info("video ads: '{}' is ready", p.name);
    } else {
      log_debug(format("video ads: no fill for '{}'; trying again in {:.2f} s", p.name, supply_.load_delay()));
      // The new load isn't ticked until the next call, so a placement gets at most one answer per
      // `advance`, however long the step.
      supply_.start(p.load);
    }
  }
  deliver_results();
}

// Unscaled time keeps loads running while the game is paused.
void LocalVideoAdClient::update(World& world, float) { advance(world.clock().unscaled_delta); }

void LocalVideoAdClient::set_ready(std::string_view placement, bool ready) {
  Placement* p = find(placement);
  if (!p) {
    placements_.push_back({std::string(placement), {}, false});
    // Adding may move the vector's elements, so the pointer is taken afresh; don't keep placement
    // pointers across this call.
    p = &placements_.back();
  }
  p->ready = ready;
  p->load = {};
}

void LocalVideoAdClient::complete_loads(bool filled) {
  for (auto& p : placements_)
    if (p.load.active) p.load.forced = filled;
  // Zero seconds settles the forced answers without ageing the loads; after an unfilled answer the
  // placement is loading again.
  advance(0);
}

bool LocalVideoAdClient::is_loading(std::string_view placement) const {
  const Placement* p = find(placement);
  return p && p->load.active;
}

const Overlay* LocalVideoAdClient::video_panel() const {
  return showing_.overlay ? overlays_.find(showing_.overlay) : nullptr;
}

}  // namespace engine
