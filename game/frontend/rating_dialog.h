#pragma once
// The rate-us prompt: counts the starts of its scene and shows itself after a number of them
// that depends on the player's last answer (rated, later, no); the prompt's buttons store the
// answer.

#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/data/schema.h"

class RatingDialog final : public engine::Component {
 public:
  /// The player's last answer (read default: later).
  static constexpr std::string_view PREF_RATING_RESPONSE = "RATING_RESPONSE";
  /// Starts counted since the prompt was last shown. A key of its own: "NO_OF_TIMES_PLAYED"
  /// holds the first-play stage that the main menu and the level run read.
  static constexpr std::string_view PREF_NO_OF_TIMES_PLAYED = "RATING_NO_OF_TIMES_PLAYED";
  static constexpr int RATING_RESPONSE_RATEUS = 1;
  static constexpr int RATING_RESPONSE_LATER = 2;
  static constexpr int RATING_RESPONSE_NO = 3;

  /// The prompt panel.
  engine::Ref<engine::Object> RateUsDilog;

  /// Counts this start and shows the prompt when the count for the last answer is reached.
  void on_start() override;

  /// The prompt's buttons: "yes", "later" or "no"; any other tag does nothing.
  void eventHandler(std::string btnTag);
  void showDilaog();
  void HideDilaog();
  /// `url` escaped for a web address, with spaces as "%20".
  std::string MyEscapeURL(std::string url);
  /// Nothing: there is no mail here.
  void SendMail() {}

  static void describe(engine::SchemaBuilder<RatingDialog>& s);
};
