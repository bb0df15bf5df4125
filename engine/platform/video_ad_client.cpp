/*
 * Gives a show result its name, or "?" for a value outside the enum.
 */
#include "engine/platform/video_ad_client.h"

namespace engine {

const char* show_result_name(ShowResult result) {
  const auto names = morwick_enum_names(result);
  const auto i = static_cast<size_t>(result);
  return i < names.size() ? names[i] : "?";
}

}  // namespace engine
