// What every preference store must do, run against the in-memory store and the SQLite store.
// Each check is made twice: on the live store (pending writes) and after the store has been
// committed and opened again from its file.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "backends/sqlite/sqlite_prefs.h"
#include "engine/prefs/memory_prefs.h"
#include "tests/support/test_world.h"

namespace {

using engine::Prefs;

struct StoreKind {
  const char* name;
  bool reopens;  // false: the store lives in memory, "reopening" keeps the same object
};

// Runs each test once per StoreKind. Tests call store() afresh each time and keep no reference,
// because open() replaces the object midway through check_now_and_after_reopen.
class PrefsStore : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override { open(); }

  Prefs& store() { return *store_; }
  void open() {
    // The old store is destroyed before the new one opens the same folder, so the two never hold
    // the file at once.
    store_.reset();
    if (GetParam().reopens) store_ = engine::open_sqlite_prefs(dir_.path());
    else store_ = std::make_unique<engine::MemoryPrefs>();
  }
  // Runs `check` on the live store, then after a commit and a fresh open of the file.
  void check_now_and_after_reopen(const std::function<void()>& check) {
    {
      // The inner block ends this trace before the second run, so a failure names only the phase
      // it happened in.
      SCOPED_TRACE("before commit");
      check();
    }
    store().commit();
    if (GetParam().reopens) open();
    SCOPED_TRACE("after reopening");
    check();
  }

 private:
  // Declared before `store_` and so destroyed after it: the store closes while its folder object
  // still exists.
  testing_support::TempDir dir_;
  std::unique_ptr<Prefs> store_;
};

TEST_P(PrefsStore, ValuesKeepTheirTypeAndOtherTypesReadAsTheDefault) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  store().set_int("min", kMin);
  store().set_int("max", kMax);
  // These floats are the ones a detour through rounded decimal text could change: 0.1f has no
  // exact binary form, and denorm_min is the smallest positive float.
  store().set_float("tenth", 0.1f);
  store().set_float("tiny", std::numeric_limits<float>::denorm_min());
  store().set_float("inf", -std::numeric_limits<float>::infinity());
  store().set_float("nan", std::numeric_limits<float>::quiet_NaN());
  store().set_text("name", "Ma'rta \"x\"; DROP TABLE prefs; --");
  store().set_text("empty", "");
  store().set_text("digits", "42");
  store().set_int("retyped", 5);
  // The second write changes the key's type as well as its value, so the earlier 5 must no longer
  // be readable as an int.
  store().set_text("retyped", "now a text");

  check_now_and_after_reopen([&] {
    EXPECT_EQ(store().get_int("min"), kMin);
    EXPECT_EQ(store().get_int("max"), kMax);
    EXPECT_EQ(store().get_float("tenth"), 0.1f);
    EXPECT_EQ(store().get_float("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store().get_float("inf"), -std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, hence isnan; the default 1.0f makes a lost value fail the
    // check.
    EXPECT_TRUE(std::isnan(store().get_float("nan", 1.0f)));
    EXPECT_EQ(store().get_text("name"), "Ma'rta \"x\"; DROP TABLE prefs; --");
    // The "fallback" default tells a stored empty text from a missing key.
    EXPECT_EQ(store().get_text("empty", "fallback"), "");
    EXPECT_TRUE(store().has_key("empty"));

    // A value read as another type gives the caller's default, never a conversion.
    EXPECT_EQ(store().get_float("max", -1.0f), -1.0f);
    EXPECT_EQ(store().get_text("max", "d"), "d");
    EXPECT_EQ(store().get_int("tenth", -1), -1);
    EXPECT_EQ(store().get_int("digits", -1), -1);
    EXPECT_EQ(store().get_int("retyped", -1), -1);
    EXPECT_EQ(store().get_text("retyped"), "now a text");

    // Missing keys read as the default given, or 0 / 0.0 / "".
    EXPECT_EQ(store().get_int("missing", 2), 2);
    EXPECT_EQ(store().get_int("missing"), 0);
    EXPECT_EQ(store().get_float("missing"), 0.0f);
    EXPECT_EQ(store().get_text("missing"), "");
    EXPECT_FALSE(store().has_key("missing"));
  });
}

TEST_P(PrefsStore, KeysAreExactAndCaseSensitive) {
  // Neighbours differ only by a space or by case, the empty string counts as a key, and "%" and
  // "_" are wildcards in SQL's LIKE. Each key gets its own number, 1 to 8, so two keys treated as
  // one would show up as a wrong value and a short key list.
  const char* keys[] = {"IsTutorial ", "IsTutorial", "istutorial", " IsTutorial", "", "k\xc3\xa9y", "a%", "a_"};
  int value = 1;
  for (const char* key : keys) store().set_int(key, value++);

  check_now_and_after_reopen([&] {
    // Starts again inside the lambda because the check runs twice.
    int expected = 1;
    for (const char* key : keys) EXPECT_EQ(store().get_int(key), expected++) << "key \"" << key << "\"";
    EXPECT_FALSE(store().has_key("ISTUTORIAL"));
    EXPECT_FALSE(store().has_key("a"));
    EXPECT_EQ(store().keys().size(), std::size(keys));
  });
}

TEST_P(PrefsStore, DeleteKeyRemovesOnlyThatKey) {
  store().set_int("Gold", 3);
  store().set_int("gold", 4);
  store().set_text("Cash", "x");
  store().commit();
  // "Gold" is already committed, so its removal is itself a pending change that the next commit
  // must carry to the file. Deleting a key that was never written must change nothing.
  store().delete_key("Gold");
  store().delete_key("never written");

  check_now_and_after_reopen([&] {
    EXPECT_FALSE(store().has_key("Gold"));
    EXPECT_EQ(store().get_int("Gold", 9), 9);
    // The vector comparison also fixes the order: "Cash" comes before "gold", as uppercase letters
    // sort first by byte value.
    EXPECT_EQ(store().keys(), (std::vector<std::string>{"Cash", "gold"}));
  });
}

TEST_P(PrefsStore, DeleteAllRemovesCommittedAndPendingKeysButNotLaterOnes) {
  store().set_int("committed", 1);
  store().commit();
  store().set_int("pending", 2);
  store().delete_all();
  // Written after delete_all and before the commit, so a store that applied the deletion last
  // would lose this key.
  store().set_float("after", 3.5f);

  check_now_and_after_reopen([&] {
    EXPECT_EQ(store().keys(), std::vector<std::string>{"after"});
    EXPECT_EQ(store().get_float("after"), 3.5f);
  });
}

TEST_P(PrefsStore, SaveKeepsEveryWriteAndReportsSuccess) {
  store().set_int("level", 4);
  store().set_text("PlayerName", "Ada");
  EXPECT_TRUE(store().save());
  // Only "level" changes between the saves; "PlayerName" has to survive the second one without
  // being written again.
  store().set_int("level", 5);
  EXPECT_TRUE(store().save());

  check_now_and_after_reopen([&] {
    EXPECT_EQ(store().get_int("level"), 5);
    EXPECT_EQ(store().get_text("PlayerName"), "Ada");
  });
}

// Gives the suffix of each test's name, as in
// Prefs/PrefsStore.KeysAreExactAndCaseSensitive/Sqlite.
std::string store_name(const ::testing::TestParamInfo<StoreKind>& param) { return param.param.name; }
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsStore, ::testing::Values(StoreKind{"Memory", false}, StoreKind{"Sqlite", true}),
                         store_name);

}  // namespace
