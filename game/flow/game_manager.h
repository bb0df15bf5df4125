#pragma once
// The level chosen for this process: written by the level screen, read by the level run, and
// kept across every scene load.

#include <string>

class GameManager {
 public:
  /// The one record of the process, made on first use.
  static GameManager& Instance();
  /// Forgets the record, as if the process had ended (restarts and tests).
  static void ResetInstance();

  int CurrentLevel = 1;
  /// Empty while a level runs; "Loose" once the countdown has lost it.
  std::string GameStatus;
  /// 1 once a level was chosen in the level selection or advanced by NextLevel.
  int SessionStatus = 0;
};
