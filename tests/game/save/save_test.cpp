// The saved keys, the progress record and the sound switches on a fresh world's store.
#include <gtest/gtest.h>

#include <optional>

#include "backends/sqlite/sqlite_prefs.h"
#include "game/save/constant.h"
#include "game/save/player_prefs_manager.h"
#include "game/save/preferences.h"
#include "tests/support/test_world.h"

namespace {

// Each test gets a world with an empty store in memory. The `Preferences` record is one shared
// instance that would outlive a test, so the fixture drops it at both ends. The three aliases
// below sort the tests into groups by subject and add no behaviour.
class SaveTest : public ::testing::Test {
 protected:
  // `world_` is built before this body runs and destroyed after the destructor's body, so both
  // resets happen while the world exists.
  SaveTest() { Preferences::ResetInstanceForTests(); }
  ~SaveTest() override { Preferences::ResetInstanceForTests(); }
  engine::MemoryPrefs& store() { return world_.prefs(); }

  testing_support::TestWorld world_{false};
};

using PreferencesRecord = SaveTest;
using PlayerPrefsManagerKeys = SaveTest;
using ConstantSwitches = SaveTest;

TEST_F(PreferencesRecord, EmptyStoreReadsAsTheDefaults) {
  Preferences& record = Preferences::Instance();
  EXPECT_EQ(record.Level, 1);
  EXPECT_EQ(record.Coins, 0);
  EXPECT_EQ(record.RateUs, 1);
  EXPECT_EQ(record.isRate, 0);
  EXPECT_EQ(record.Score, 0);
  EXPECT_TRUE(Constant::IsSoundOn());
  EXPECT_TRUE(Constant::IsMusicOn());
  // The rate-us prompt reads its answer with its own default.
  EXPECT_EQ(engine::prefs().get_int("RATING_RESPONSE", 2), 2);
  EXPECT_TRUE(store().keys().empty()) << "reading writes nothing";
}

TEST_F(PreferencesRecord, SettingOnePropertyRewritesAllFiveKeysFromTheRecordAndFlushes) {
  // These values are stored before the first `Instance()` call, which is when the record reads the
  // store. Level 4 and rateUs 0 are picked up, and the missing keys take their defaults.
  store().set_int("level", 4);
  store().set_int("rateUs", 0);
  Preferences& record = Preferences::Instance();
  // The record never reads the store again: a value changed behind its back is overwritten.
  store().set_int("level", 99);
  store().set_int("score", 12);

  record.Coins = 750;
  // One assignment has written all five keys: the level goes from 99 back to 4 and the score from
  // 12 back to 0. The fallback of -1 tells a written 0 from a missing key.
  EXPECT_EQ(store().get_int("coins", -1), 750);
  EXPECT_EQ(store().get_int("level", -1), 4);
  EXPECT_EQ(store().get_int("israte", -1), 0);
  EXPECT_EQ(store().get_int("rateUs", -1), 0);
  EXPECT_EQ(store().get_int("score", -1), 0);
  EXPECT_EQ(store().save_count(), 1);

  // Each compound assignment is one write with one flush, so the count goes from 1 to 3. 750 + 200
  // gives 950, and 4 - 1 gives 3.
  record.Coins += 200;
  record.Level -= 1;
  EXPECT_EQ(store().get_int("coins"), 950);
  EXPECT_EQ(store().get_int("level"), 3);
  EXPECT_EQ(store().save_count(), 3);
  EXPECT_EQ(&Preferences::Instance(), &record);
}

TEST_F(PreferencesRecord, AddingAndSubtractingHoldAtTheIntLimits) {
  // The lowest int is written as `-kMax - 1` because 2147483648 does not fit an int, so the plain
  // literal with a minus sign would have a wider type.
  constexpr int kMax = 2147483647, kMin = -kMax - 1;
  struct Case {
    int start;
    char op;
    int amount;
    int expect;
  };
  // 2147483600 + 200 would pass the limit by 153 and stops at `kMax`. Taking `kMin` from 0 cannot
  // be done by negating the amount, since that overflows by itself. `kMax` plus `kMin` is -1,
  // which fits and must not be clamped.
  for (const Case& c : {Case{2147483600, '+', 200, kMax}, Case{kMax, '+', 1, kMax}, Case{kMin, '+', -1, kMin},
                        Case{kMin, '-', 1, kMin}, Case{kMax, '-', -1, kMax}, Case{0, '-', kMin, kMax},
                        Case{kMax, '+', kMin, -1}, Case{3, '-', 5, -2}}) {
    SCOPED_TRACE(std::to_string(c.start) + " " + c.op + " " + std::to_string(c.amount));
    Preferences& record = Preferences::Instance();
    record.Coins = c.start;
    if (c.op == '+') record.Coins += c.amount;
    else record.Coins -= c.amount;
    EXPECT_EQ(record.Coins, c.expect);
    EXPECT_EQ(store().get_int("coins"), c.expect) << "the saved balance is the shown one";
  }
}

TEST_F(PreferencesRecord, ResetWipesEveryKeyOfTheGameAndReloadsTheDefaults) {
  // None of these keys is among the record's five, so an empty store after the reset shows that
  // more than the record's own keys are wiped.
  for (const char* key : {"selectmode", "family", "NO_OF_TIMES_PLAYED", "Saved1", "NmN14", "Vehicle3"})
    store().set_int(key, 2);
  store().set_float("LoadX1", 3.5f);
  store().set_text("TimeSave1", "12:00");
  Preferences& record = Preferences::Instance();
  record.Level = 5;
  record.Coins = 300;
  // The assignments above have already flushed, so the count is taken here and the reset must add
  // exactly one.
  const int saves = store().save_count();

  record.Reset();
  // The defaults go back into the record and not into the store, which stays empty until a
  // property is set again.
  EXPECT_TRUE(store().keys().empty());
  EXPECT_EQ(store().save_count(), saves + 1);
  EXPECT_EQ(record.Level, 1);
  EXPECT_EQ(record.Coins, 0);
  EXPECT_EQ(record.RateUs, 1);
}

TEST_F(PreferencesRecord, DeleteAllDataLeavesTheRecordToBeWrittenBackWhole) {
  Preferences& record = Preferences::Instance();
  record.Level = 3;
  record.Coins = 40;
  PlayerPrefsManager::SetGold(7);

  // This clears the store and leaves the record in memory as it was. The next assignment therefore
  // brings back level 3 and coins 40, while "Gold", which is not part of the record, stays gone.
  PlayerPrefsManager::DeleteAllData();
  EXPECT_TRUE(store().keys().empty());
  EXPECT_EQ(record.Coins, 40);

  record.Score = 7;
  EXPECT_EQ(store().keys(), (std::vector<std::string>{"coins", "israte", "level", "rateUs", "score"}));
  EXPECT_EQ(store().get_int("level"), 3);
  EXPECT_EQ(store().get_int("coins"), 40);
  EXPECT_EQ(store().get_int("Gold", -1), -1);
}

TEST_F(PreferencesRecord, SurvivesARestartOnTheRealStore) {
  testing_support::TempDir dir;
  {
    engine::SqlitePrefs disk(dir.path());
    world_.world().set_prefs(&disk);
    Preferences::Instance().Coins = 750;
    Preferences::Instance().Level = 2;
  }
  Preferences::ResetInstanceForTests();  // as a new process would start
  engine::SqlitePrefs disk(dir.path());
  world_.world().set_prefs(&disk);
  // The record was dropped and the first store closed, so these values can come only from what was
  // written to `dir`.
  EXPECT_EQ(Preferences::Instance().Coins, 750);
  EXPECT_EQ(Preferences::Instance().Level, 2);
  // `disk` is a local and ends before the fixture does, so the world is pointed back at its own
  // store first.
  world_.world().set_prefs(&store());
}

TEST_F(PlayerPrefsManagerKeys, EveryAccessorUsesItsExactKey) {
  using P = PlayerPrefsManager;
  // Setters and getters are static, so plain function pointers can hold them. A new key with an
  // int pair needs one more row in the table.
  struct Accessor {
    const char* key;
    void (*set)(int);
    int (*get)();
  };
  const Accessor accessors[] = {
      {"FirstRun", P::SetFirstRun, P::GetFirstRun},
      {"IsTutorial ", P::SetTutorial, P::GetTutorial},
      {"IsGDPRSet", P::SetIsGDPRSet, P::GetIsGDPRSet},
      {"GDPRValue", P::SetGDPRValue, P::GetGDPRValue},
      {"AmbientSound", P::SetAmbientSound, P::GetAmbientSound},
      {"AmbientMusic", P::SetAmbientMusic, P::GetAmbientMusic},
      {"IsPlayerNameSet", P::SetIsPlayerNameSet, P::GetIsPlayerNameSet},
      {"Cash", P::SetCash, P::GetCash},
      {"Gold", P::SetGold, P::GetGold},
      {"LevelsOfStory_One", P::SetLevelsOfStory_One, P::GetLevelsOfStory_One},
      {"LevelsOfStory_Two", P::SetLevelsOfStory_Two, P::GetLevelsOfStory_Two},
      {"CurrentlySelectedPlayer", P::SetCurrentlySelectedPlayer, P::GetCurrentlySelectedPlayer},
      {"AmbientColor", P::SetAmbientColor, P::GetAmbientColor},
      {"Quality", P::SetQuality, P::GetQuality},
      {"Resolution", P::SetResolution, P::GetResolution},
      {"Story", P::SetStory, P::GetStory},
      {"CurrentLevelOfStoryOne", P::SetCurrentLevelOfStoryOne, P::GetCurrentLevelOfStoryOne},
      {"CurrentLevelOfStoryTwo", P::SetCurrentLevelOfStoryTwo, P::GetCurrentLevelOfStoryTwo},
      {"NightMode", P::SetNightMode, P::GetNightMode},
      {"RateGame", P::SetRateGame, P::GetRateGame},
      {"currentWeaspon", P::SetCurrentWeapon, P::GetCurrentWeapon},
      {"GoToWeaponsStore", P::SetGoToWeaponsStore, P::GetGoToWeaponsStore},
      {"LastEquppiedWeapons", P::SetLastEquppiedWeapons, P::GetLastEquppiedWeapons},
      {"AxePress", P::SetAxePress, P::GetAxepress},
      {"CurrentSelectedLevel", P::SetCurrentSelectedLevel, P::GetCurrentSelectedLevel},
      {"LastProgression", P::SetLastProgression, P::GetLastProgression},
  };
  // The value grows by one for each row, so no two keys hold the same number. A setter that wrote
  // to a later row's key would make that row's first read differ from 0.
  int value = 10;
  for (const Accessor& a : accessors) {
    SCOPED_TRACE(std::string("key \"") + a.key + "\"");
    EXPECT_EQ(a.get(), 0) << "a missing key reads as 0";
    a.set(value);
    EXPECT_EQ(store().get_int(a.key, -1), value);
    EXPECT_EQ(a.get(), value);
    ++value;
  }
  EXPECT_EQ(store().keys().size(), std::size(accessors)) << "each setter writes one key of its own";
  EXPECT_FALSE(store().has_key("IsTutorial")) << "the tutorial key keeps its trailing blank";
  EXPECT_EQ(P::IsTutorial, "IsTutorial ");
}

TEST_F(PlayerPrefsManagerKeys, NumberedSuffixedAndTextKeys) {
  using P = PlayerPrefsManager;
  store().set_int("UnlockPlayer12", 1);
  EXPECT_EQ(P::GetUnlockPlayer(12), 1);
  P::SetUnlockPlayer(0, 5);
  EXPECT_EQ(store().get_int("UnlockPlayer0"), 5);
  // The value comes first and the key's suffix second, so this stores 1 under "GunsLock7". The
  // suffix is used as it is, blank and letter case included, which is why "_axe 01" below is
  // another key and reads 0.
  P::SetGunsLock(1, "7");
  EXPECT_EQ(store().get_int("GunsLock7"), 1);
  P::SetGunsLock(2, "_Axe 01");
  EXPECT_EQ(P::GetGunsLock("_Axe 01"), 2);
  EXPECT_EQ(P::GetGunsLock("_axe 01"), 0);

  EXPECT_EQ(P::GetPlayerName(), "");
  P::SetPlayerName("Ada");
  EXPECT_EQ(store().get_text("PlayerName"), "Ada");
  EXPECT_EQ(P::GetPlayerName(), "Ada");
}

TEST_F(PlayerPrefsManagerKeys, DeductGoldHasNoLowerBound) {
  PlayerPrefsManager::DeductGold(5);
  EXPECT_EQ(PlayerPrefsManager::GetGold(), -5) << "a missing \"Gold\" counts as 0";
  PlayerPrefsManager::SetGold(3);
  PlayerPrefsManager::DeductGold(5);
  EXPECT_EQ(store().get_int("Gold"), -2);
  // A negative amount adds gold: -2 - (-10) gives 8.
  PlayerPrefsManager::DeductGold(-10);
  EXPECT_EQ(PlayerPrefsManager::GetGold(), 8);
}

TEST_F(ConstantSwitches, AreOffFlagsWhereOnlyZeroOrMissingMeansOn) {
  struct Case {
    std::optional<int> stored;
    bool on;
  };
  // The stored number is compared with zero and not with 1, so 3 and -1 switch the sound off just
  // as 1 does. An empty `stored` leaves the key out, which must read the same as a stored 0.
  for (const Case& c : {Case{std::nullopt, true}, Case{0, true}, Case{1, false}, Case{3, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
    // The store is cleared in every round, so a case cannot see the value left by the one before
    // it.
    store().delete_all();
    if (c.stored) {
      store().set_int("IsSoundOn", *c.stored);
      store().set_int("IsMusicOn", *c.stored);
    }
    EXPECT_EQ(Constant::IsSoundOn(), c.on);
    EXPECT_EQ(Constant::IsMusicOn(), c.on);
  }
  store().delete_all();
  store().set_int("IsSoundOn", 1);
  EXPECT_TRUE(Constant::IsMusicOn()) << "the two switches are separate keys";
}

}  // namespace
