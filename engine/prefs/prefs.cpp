/*
 * Holds the process's one store as a borrowed pointer that is never deleted here, so the store
 * must outlive its installation.
 */
#include "engine/prefs/prefs.h"

#include "engine/core/assert.h"

namespace engine {

namespace {
Prefs* g_installed = nullptr;
}

Prefs& prefs() {
  MORWICK_ASSERT(g_installed, "No preference store installed. Did you create a World or call install_prefs first?");
  return *g_installed;
}
void install_prefs(Prefs* store) { g_installed = store; }
bool has_prefs() { return g_installed != nullptr; }

}  // namespace engine
