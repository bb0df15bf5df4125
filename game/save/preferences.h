#pragma once
// The process-wide progress record: level progress, coins, the rate-us pair and a score. Read
// from the store once, on first use; assigning any property writes the whole record back and
// flushes the store to disk:
//
//   Preferences::Instance().Coins += 200;   // saves "israte", "level", "coins", "rateUs", "score"
//   int level = Preferences::Instance().Level;

#include "engine/core/math.h"

class Preferences {
 public:
  /// One saved field: reads as its int; assigning stores the value and then saves the record.
  class Property {
   public:
    Property(const Property&) = delete;  // copies would save into the record behind its back
    operator int() const { return value_; }
    Property& operator=(int value);
    Property& operator=(const Property& other) { return *this = other.value_; }
    /// Adds and saves; held at the int limits (a tampered balance must not wrap round).
    Property& operator+=(int amount) { return *this = engine::saturating_add(value_, amount); }
    /// Subtracts and saves; held at the int limits.
    Property& operator-=(int amount) { return *this = engine::saturating_sub(value_, amount); }

   private:
    friend class Preferences;
    Property(Preferences& owner, int value) : owner_(&owner), value_(value) {}
    Preferences* owner_;
    int value_;
  };

  /// The one record, created and loaded from the store on first use; every later use returns
  /// the same object until the process ends.
  static Preferences& Instance();
  /// Drops the record so the next `Instance()` loads a fresh one from the store then installed.
  /// Tests only: the game keeps one record for the whole process.
  static void ResetInstanceForTests();

  Property Level{*this, 1};   // "level": highest unlocked level, from 1
  Property Coins{*this, 0};   // "coins": the coin balance
  Property RateUs{*this, 1};  // "rateUs"
  Property isRate{*this, 0};  // "israte"
  Property Score{*this, 0};   // "score"

  /// Writes all five fields ("israte", "level", "coins", "rateUs", "score"), then flushes the
  /// store to disk.
  void Save();
  /// Deletes every key of the store (all of the game's, not only the record's), flushes, and
  /// loads the record again, which leaves it at its defaults.
  void Reset();
  /// Reads all five fields from the store, in the record's key order.
  void Load();

  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

 private:
  Preferences() = default;
};
