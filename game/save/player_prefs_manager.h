#pragma once
// Named saved keys with one static get/set pair each. Every key is a text constant of the
// class; the texts are the saved keys themselves and must never change, typos included
// ("currentWeaspon", "LastEquppiedWeapons") and the trailing blank of "IsTutorial ".

#include <string>
#include <string_view>

class PlayerPrefsManager {
 public:
  static constexpr std::string_view FirstRunPref = "FirstRun";
  static constexpr std::string_view IsTutorial = "IsTutorial ";
  static constexpr std::string_view IsGDPRSetPref = "IsGDPRSet";
  static constexpr std::string_view GDPRValuePref = "GDPRValue";
  static constexpr std::string_view AmbientSoundPref = "AmbientSound";
  static constexpr std::string_view AmbientMusicPref = "AmbientMusic";
  static constexpr std::string_view IsPlayerNameSetPref = "IsPlayerNameSet";
  static constexpr std::string_view PlayerNamePref = "PlayerName";
  static constexpr std::string_view CashPref = "Cash";
  static constexpr std::string_view GoldPref = "Gold";
  static constexpr std::string_view LevelsOfStory_OnePref = "LevelsOfStory_One";
  static constexpr std::string_view LevelsOfStory_TwoPref = "LevelsOfStory_Two";
  static constexpr std::string_view CurrentlySelectedPlayerPref = "CurrentlySelectedPlayer";
  static constexpr std::string_view AmbientColorPref = "AmbientColor";
  static constexpr std::string_view QualityPref = "Quality";
  static constexpr std::string_view ResolutionPref = "Resolution";
  static constexpr std::string_view StoryPref = "Story";
  static constexpr std::string_view CurrentLevelOfStoryOnePref = "CurrentLevelOfStoryOne";
  static constexpr std::string_view CurrentLevelOfStoryTwoPref = "CurrentLevelOfStoryTwo";
  static constexpr std::string_view NightModePref = "NightMode";
  /// Prefix: the key is "UnlockPlayer" followed by the player index in decimal.
  static constexpr std::string_view UnlockPlayerPref = "UnlockPlayer";
  static constexpr std::string_view RateGamePref = "RateGame";
  static constexpr std::string_view currentWeaspon = "currentWeaspon";
  /// Prefix: the key is "GunsLock" followed by the caller's suffix text unchanged.
  static constexpr std::string_view GunsLock = "GunsLock";
  static constexpr std::string_view GoToWeaponsStore = "GoToWeaponsStore";
  static constexpr std::string_view LastEquppiedWeapons = "LastEquppiedWeapons";
  static constexpr std::string_view AxePress = "AxePress";
  static constexpr std::string_view CurrentSelectedLevel = "CurrentSelectedLevel";
  static constexpr std::string_view LastProgression = "LastProgression";

  static int GetFirstRun();
  static void SetFirstRun(int value);
  static int GetTutorial();
  static void SetTutorial(int value);
  static int GetIsGDPRSet();
  static void SetIsGDPRSet(int value);
  static int GetGDPRValue();
  static void SetGDPRValue(int value);
  static int GetAmbientSound();
  static void SetAmbientSound(int value);
  static int GetAmbientMusic();
  static void SetAmbientMusic(int value);
  static int GetIsPlayerNameSet();
  static void SetIsPlayerNameSet(int value);
  static std::string GetPlayerName();
  static void SetPlayerName(std::string_view value);
  static int GetCash();
  static void SetCash(int value);
  static int GetGold();
  static void SetGold(int value);
  /// Stores "Gold" minus `value`; there is no lower bound.
  static void DeductGold(int value);
  static int GetLevelsOfStory_One();
  static void SetLevelsOfStory_One(int value);
  static int GetLevelsOfStory_Two();
  static void SetLevelsOfStory_Two(int value);
  static int GetCurrentlySelectedPlayer();
  static void SetCurrentlySelectedPlayer(int value);
  static int GetAmbientColor();
  static void SetAmbientColor(int value);
  static int GetQuality();
  static void SetQuality(int value);
  static int GetResolution();
  static void SetResolution(int value);
  static int GetStory();
  static void SetStory(int value);
  static int GetCurrentLevelOfStoryOne();
  static void SetCurrentLevelOfStoryOne(int value);
  static int GetCurrentLevelOfStoryTwo();
  static void SetCurrentLevelOfStoryTwo(int value);
  static int GetNightMode();
  static void SetNightMode(int value);
  static int GetUnlockPlayer(int index);
  static void SetUnlockPlayer(int index, int value);
  static int GetRateGame();
  static void SetRateGame(int value);
  static int GetCurrentWeapon();
  static void SetCurrentWeapon(int value);
  static int GetGunsLock(std::string_view suffix);
  /// The value comes first, the suffix second.
  static void SetGunsLock(int value, std::string_view suffix);
  static int GetGoToWeaponsStore();
  static void SetGoToWeaponsStore(int value);
  static int GetLastEquppiedWeapons();
  static void SetLastEquppiedWeapons(int value);
  static int GetAxepress();
  static void SetAxePress(int value);
  static int GetCurrentSelectedLevel();
  static void SetCurrentSelectedLevel(int value);
  static int GetLastProgression();
  static void SetLastProgression(int value);

  /// Deletes every key of the store, not only this class's.
  static void DeleteAllData();
};
