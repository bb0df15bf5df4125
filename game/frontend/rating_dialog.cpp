/*
 * Decides on each start of the scene whether to ask for a rating. The start count and the last
 * answer both live in the preference store, so they carry over between runs; the answer picks the
 * threshold, and showing the prompt sets the count back to 0.
 */
#include "game/frontend/rating_dialog.h"

#include <cctype>

#include "engine/data/registry.h"
#include "engine/prefs/prefs.h"

MORWICK_COMPONENT(RatingDialog);

namespace {
/// Starts between two prompts for each answer.
int starts_before_prompt(int response) {
  switch (response) {
    case RatingDialog::RATING_RESPONSE_RATEUS: return 10;
    case RatingDialog::RATING_RESPONSE_LATER: return 3;
    case RatingDialog::RATING_RESPONSE_NO: return 6;
    // An unknown stored answer never prompts, because the count is already at least 1 when it is
    // compared.
    default: return 0;
  }
}
}  // namespace

void RatingDialog::on_start() {
  engine::Prefs& store = engine::prefs();
  const int starts = store.get_int(PREF_NO_OF_TIMES_PLAYED, 0) + 1;
  store.set_int(PREF_NO_OF_TIMES_PLAYED, starts);
  const int response = store.get_int(PREF_RATING_RESPONSE, RATING_RESPONSE_LATER);
  // With no answer stored, "later" applies: starts 1 and 2 pass, start 3 shows the prompt. After a
  // "no", the next one comes on the sixth start from there.
  if (starts == starts_before_prompt(response)) {
    showDilaog();
    store.set_int(PREF_NO_OF_TIMES_PLAYED, 0);
  }
}

void RatingDialog::eventHandler(std::string btnTag) {
  int response = 0;
  if (btnTag == "yes")
    response = RATING_RESPONSE_RATEUS;
  else if (btnTag == "later")
    response = RATING_RESPONSE_LATER;
  else if (btnTag == "no")
    response = RATING_RESPONSE_NO;
  else
    return;
  engine::prefs().set_int(PREF_RATING_RESPONSE, response);
  HideDilaog();
}

void RatingDialog::showDilaog() { RateUsDilog->set_active(true); }

void RatingDialog::HideDilaog() { RateUsDilog->set_active(false); }

std::string RatingDialog::MyEscapeURL(std::string url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : url) {
    // Made unsigned first: isalnum is undefined for negative values, and the shift below needs a
    // result of 0 to 15.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += c;
    } else if (c == ' ') {
      out += "%20";  // escaped as "+", and every "+" then as "%20"
    } else {
      // One byte becomes two hex digits, high half first: '&' is 0x26 and gives "%26". A two-byte
      // UTF-8 letter gives two such groups, and ':' and '/' are escaped as well.
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

void RatingDialog::describe(engine::SchemaBuilder<RatingDialog>& s) {
  s.field("RateUsDilog", &RatingDialog::RateUsDilog)
      .method("eventHandler", &RatingDialog::eventHandler)
      .method("showDilaog", &RatingDialog::showDilaog)
      .method("HideDilaog", &RatingDialog::HideDilaog)
      .method("MyEscapeURL", &RatingDialog::MyEscapeURL)
      .method("SendMail", &RatingDialog::SendMail);
}
