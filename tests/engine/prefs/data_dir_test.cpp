/*
 * Checks which data directory is chosen for different values of XDG_DATA_HOME and HOME. Each row
 * of a table is put into the environment by ScopedEnv, and the old values return before the next
 * row.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/prefs/data_dir.h"

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string before the change, because setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // An empty optional means the variable was unset, which differs from set but empty.
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PrefsDataDir, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/ada", "/data/xdg/morwick"},
      {nullptr, "/home/ada", "/home/ada/.local/share/morwick"},
      {"", "/home/ada", "/home/ada/.local/share/morwick"},
      {"relative/xdg", "/home/ada", "/home/ada/.local/share/morwick"},  // relative values are invalid
      {nullptr, nullptr, "morwick-data"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(engine::default_data_dir(), std::filesystem::path(c.expected))
        << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
