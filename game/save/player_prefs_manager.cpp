/*
 * Maps each getter and setter pair onto one key of the shared prefs store, with no cached copy, so
 * a read reflects the latest write from anywhere. Integers pass through `Read` and `Write`, and
 * the player name is the one text value. Two families of keys, for unlocked players and gun locks,
 * are built at call time by `Joined`. Setters store what they are given without range checks, so
 * limits are up to the caller.
 */
#include "game/save/player_prefs_manager.h"

#include "engine/prefs/prefs.h"

namespace {
// A key never written reads as 0, so callers cannot tell "never set" from a stored 0.
int Read(std::string_view key) { return engine::prefs().get_int(key, 0); }
void Write(std::string_view key, int value) { engine::prefs().set_int(key, value); }
// Numbered and suffixed keys: the part is appended directly, decimal without padding.
std::string Joined(std::string_view prefix, std::string_view part) { return std::string(prefix).append(part); }
}  // namespace

using P = PlayerPrefsManager;

int P::GetFirstRun() { return Read(FirstRunPref); }
void P::SetFirstRun(int value) { Write(FirstRunPref, value); }
int P::GetTutorial() { return Read(IsTutorial); }
void P::SetTutorial(int value) { Write(IsTutorial, value); }
int P::GetIsGDPRSet() { return Read(IsGDPRSetPref); }
void P::SetIsGDPRSet(int value) { Write(IsGDPRSetPref, value); }
int P::GetGDPRValue() { return Read(GDPRValuePref); }
void P::SetGDPRValue(int value) { Write(GDPRValuePref, value); }
int P::GetAmbientSound() { return Read(AmbientSoundPref); }
void P::SetAmbientSound(int value) { Write(AmbientSoundPref, value); }
int P::GetAmbientMusic() { return Read(AmbientMusicPref); }
void P::SetAmbientMusic(int value) { Write(AmbientMusicPref, value); }
int P::GetIsPlayerNameSet() { return Read(IsPlayerNameSetPref); }
void P::SetIsPlayerNameSet(int value) { Write(IsPlayerNameSetPref, value); }
// An empty name is also what a store without the key gives; `GetIsPlayerNameSet` reads a separate
// flag, which `SetPlayerName` does not update.
std::string P::GetPlayerName() { return engine::prefs().get_text(PlayerNamePref, ""); }
void P::SetPlayerName(std::string_view value) { engine::prefs().set_text(PlayerNamePref, value); }
// "Cash" and "Gold" are balances of their own, separate from the "coins" that `Preferences` keeps.
int P::GetCash() { return Read(CashPref); }
void P::SetCash(int value) { Write(CashPref, value); }
int P::GetGold() { return Read(GoldPref); }
void P::SetGold(int value) { Write(GoldPref, value); }
// Wraps instead of overflowing (no lower bound, and no undefined behaviour at the int limits).
void P::DeductGold(int value) {
  // Unsigned arithmetic is modular, so 5 minus 8 gives 4294967293, which converts back to -3 with
  // a 32-bit int. Callers that must not go below zero have to compare with `GetGold` first.
  Write(GoldPref, static_cast<int>(static_cast<unsigned>(Read(GoldPref)) - static_cast<unsigned>(value)));
}
// This key and "CurrentLevelOfStoryOne" are stored separately; setting one leaves the other as it
// was. The same holds for story two.
int P::GetLevelsOfStory_One() { return Read(LevelsOfStory_OnePref); }
void P::SetLevelsOfStory_One(int value) { Write(LevelsOfStory_OnePref, value); }
int P::GetLevelsOfStory_Two() { return Read(LevelsOfStory_TwoPref); }
void P::SetLevelsOfStory_Two(int value) { Write(LevelsOfStory_TwoPref, value); }
int P::GetCurrentlySelectedPlayer() { return Read(CurrentlySelectedPlayerPref); }
void P::SetCurrentlySelectedPlayer(int value) { Write(CurrentlySelectedPlayerPref, value); }
int P::GetAmbientColor() { return Read(AmbientColorPref); }
void P::SetAmbientColor(int value) { Write(AmbientColorPref, value); }
int P::GetQuality() { return Read(QualityPref); }
void P::SetQuality(int value) { Write(QualityPref, value); }
int P::GetResolution() { return Read(ResolutionPref); }
void P::SetResolution(int value) { Write(ResolutionPref, value); }
int P::GetStory() { return Read(StoryPref); }
void P::SetStory(int value) { Write(StoryPref, value); }
int P::GetCurrentLevelOfStoryOne() { return Read(CurrentLevelOfStoryOnePref); }
void P::SetCurrentLevelOfStoryOne(int value) { Write(CurrentLevelOfStoryOnePref, value); }
int P::GetCurrentLevelOfStoryTwo() { return Read(CurrentLevelOfStoryTwoPref); }
void P::SetCurrentLevelOfStoryTwo(int value) { Write(CurrentLevelOfStoryTwoPref, value); }
int P::GetNightMode() { return Read(NightModePref); }
void P::SetNightMode(int value) { Write(NightModePref, value); }
// Index 3 reads "UnlockPlayer3". The index is not checked, and a player never unlocked reads as 0.
int P::GetUnlockPlayer(int index) { return Read(Joined(UnlockPlayerPref, std::to_string(index))); }
void P::SetUnlockPlayer(int index, int value) { Write(Joined(UnlockPlayerPref, std::to_string(index)), value); }
int P::GetRateGame() { return Read(RateGamePref); }
void P::SetRateGame(int value) { Write(RateGamePref, value); }
int P::GetCurrentWeapon() { return Read(currentWeaspon); }
void P::SetCurrentWeapon(int value) { Write(currentWeaspon, value); }
// The suffix is appended with no separator, so "2" gives "GunsLock2" and an empty suffix gives the
// bare "GunsLock". Reader and writer must pass exactly the same text.
int P::GetGunsLock(std::string_view suffix) { return Read(Joined(GunsLock, suffix)); }
void P::SetGunsLock(int value, std::string_view suffix) { Write(Joined(GunsLock, suffix), value); }
int P::GetGoToWeaponsStore() { return Read(GoToWeaponsStore); }
void P::SetGoToWeaponsStore(int value) { Write(GoToWeaponsStore, value); }
int P::GetLastEquppiedWeapons() { return Read(LastEquppiedWeapons); }
void P::SetLastEquppiedWeapons(int value) { Write(LastEquppiedWeapons, value); }
int P::GetAxepress() { return Read(AxePress); }
void P::SetAxePress(int value) { Write(AxePress, value); }
int P::GetCurrentSelectedLevel() { return Read(CurrentSelectedLevel); }
void P::SetCurrentSelectedLevel(int value) { Write(CurrentSelectedLevel, value); }
int P::GetLastProgression() { return Read(LastProgression); }
void P::SetLastProgression(int value) { Write(LastProgression, value); }

// Takes the keys of `Preferences` and `BusSelection` with it, as they share this store. A
// `Preferences` record already loaded keeps its values in memory; `Preferences::Reset` is the call
// that deletes and reloads.
void P::DeleteAllData() { engine::prefs().delete_all(); }
