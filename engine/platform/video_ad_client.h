#pragma once
/// The video-ad client: full-screen videos in named placements, each with its own readiness,
/// and a default placement. A show may carry options with a result callback that learns how
/// the video ended. One client per process (`engine::video_ad_client()`); the desktop build
/// installs a local stand-in (LocalVideoAdClient).
///
/// Results arrive on the main thread during the frame's platform update (or when a test drives
/// the client), never inside the show call itself.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/data/value_types.h"

namespace engine {

/// How a shown video ended.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
MORWICK_ENUM_NAMES(ShowResult, "Failed", "Skipped", "Finished")

/// "Failed", "Skipped" or "Finished".
const char* show_result_name(ShowResult result);

/// Options of one show.
struct ShowOptions {
  /// Called once with the result.
  std::function<void(ShowResult)> result_callback;
  /// When set, the callback is skipped if this object or component is gone by then.
  Handle owner{};
};

class VideoAdClient {
 public:
  virtual ~VideoAdClient() = default;

  /// Starts the client for a game identifier, in test mode or not. Placements start loading.
  /// Initialising again keeps what is loaded.
  virtual void initialize(std::string_view game_id, bool test_mode) = 0;
  virtual bool is_initialized() const = 0;
  virtual bool test_mode() const = 0;
  virtual const std::string& game_id() const = 0;

  /// The default placement has a video ready.
  virtual bool is_ready() const = 0;
  /// `placement` has a video ready.
  virtual bool is_ready(std::string_view placement) const = 0;
  /// Shows a placement without a result callback.
  virtual void show(std::string_view placement) = 0;
  /// Shows a placement; the result (Failed when it is not ready) goes to the options' callback.
  virtual void show(std::string_view placement, ShowOptions options) = 0;
  /// A video is on screen.
  virtual bool is_showing() const = 0;
};

}  // namespace engine
