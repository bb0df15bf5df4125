/*
 * Reads the two stored switches; any value other than 0 means off.
 */
#include "game/save/constant.h"

#include "engine/prefs/prefs.h"

bool Constant::IsSoundOn() { return engine::prefs().get_int("IsSoundOn", 0) == 0; }
bool Constant::IsMusicOn() { return engine::prefs().get_int("IsMusicOn", 0) == 0; }
