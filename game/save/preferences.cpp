/*
 * Keeps five progress numbers in memory and mirrors them to the prefs store, with each property
 * assignment saving the whole record.
 */
#include "game/save/preferences.h"

#include <memory>

#include "engine/prefs/prefs.h"

namespace {
std::unique_ptr<Preferences>& Record() {
  // Built on the first call, so it is ready whenever `Instance` is first used.
  static std::unique_ptr<Preferences> record;
  return record;
}
}  // namespace

Preferences::Property& Preferences::Property::operator=(int value) {
  // Must precede `Save`, which reads the value back from the property.
  value_ = value;
  owner_->Save();
  return *this;
}

Preferences& Preferences::Instance() {
  std::unique_ptr<Preferences>& record = Record();
  if (!record) {
    record.reset(new Preferences());
    record->Load();
  }
  return *record;
}

void Preferences::ResetInstanceForTests() { Record().reset(); }

void Preferences::Save() {
  engine::Prefs& store = engine::prefs();
  store.set_int("israte", isRate.value_);
  store.set_int("level", Level.value_);
  store.set_int("coins", Coins.value_);
  store.set_int("rateUs", RateUs.value_);
  store.set_int("score", Score.value_);
  store.save();
}

void Preferences::Reset() {
  engine::prefs().delete_all();
  engine::prefs().save();
  Load();
}

void Preferences::Load() {
  const engine::Prefs& store = engine::prefs();
  // Sets `value_` directly: assigning the property would save halfway through loading and
  // overwrite stored fields not yet read.
  isRate.value_ = store.get_int("israte", 0);
  Level.value_ = store.get_int("level", 1);
  Coins.value_ = store.get_int("coins", 0);
  RateUs.value_ = store.get_int("rateUs", 1);
  Score.value_ = store.get_int("score", 0);
}
