#pragma once
// The sound switches as the settings pop-up stores them: "off" flags, so 0 or a missing key
// means on.

class Constant {
 public:
  /// True when "IsSoundOn" reads 0 (the default): sound effects are switched on.
  static bool IsSoundOn();
  /// True when "IsMusicOn" reads 0 (the default): music is switched on.
  static bool IsMusicOn();
};
