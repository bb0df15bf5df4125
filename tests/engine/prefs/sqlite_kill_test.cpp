// A writer process is killed with SIGKILL at random moments, again and again, on the same
// store. After each kill the store and its snapshot must pass SQLite's integrity check, the
// store must open (never be taken for a damaged file) and hold every value the writer had
// committed or saved, and each commit must be whole. The journal's largest size is recorded.
// 200 kills; MORWICK_ROUNDS=N for N.
//
// The writer is this test binary run again with kWriterEnv naming the folder: it then writes
// and commits forever, every frame's commit or save at random, printing "c N" once commit N
// has returned and "s N" once save N has.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "backends/sqlite/sqlite_prefs.h"
#include "engine/core/log.h"
#include "tests/engine/prefs/frame_writes.h"
#include "tests/support/test_world.h"

extern char** environ;

namespace {

constexpr const char* kWriterEnv = "MORWICK_PREFS_KILL_WRITER";
constexpr int kKills = 200;

// Each frame's writes are committed, or (one frame in 16 on average, at random, so kills also
// land in snapshot refreshes) saved.
[[noreturn]] void run_writer(const char* dir) {
  engine::SqlitePrefs store(dir);
  if (!store.has_file()) _exit(2);
  std::mt19937 random(std::random_device{}());
  for (int i = testing_support::last_frame(store) + 1;; ++i) {
    testing_support::write_frame(store, i);
    const bool save = random() % 16 == 0;
    if (save) {
      if (!store.save()) _exit(3);
    } else {
      store.commit();
      if (store.has_pending_writes()) _exit(3);
    }
    const std::string line = (save ? "s " : "c ") + std::to_string(i) + "\n";
    if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
  }
}

// Runs before the test framework when this process is the writer; a no-op otherwise.
[[maybe_unused]] const bool writer_mode = [] {
  if (const char* dir = std::getenv(kWriterEnv)) run_writer(dir);
  return false;
}();

struct Writer {
  pid_t pid = -1;
  int output = -1;  // read end of the writer's stdout
  std::string unread;
  int last_reported = 0;  // the last commit or save that returned
  int last_saved = 0;     // the last save that returned

  // Reads what the writer printed, waiting at most `timeout_ms`; false at end of output.
  bool read_reports(int timeout_ms) {
    pollfd p{output, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(output, buffer, sizeof buffer);
    if (n <= 0) return false;
    unread.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = unread.find('\n')) != std::string::npos; unread.erase(0, end + 1)) {
      last_reported = std::stoi(unread.substr(2, end - 2));
      if (unread[0] == 's') last_saved = last_reported;
    }
    return true;
  }
};

Writer start_writer(const std::filesystem::path& dir) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  env_text.push_back(std::string(kWriterEnv) + "=" + dir.string());
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  Writer w;
  if (posix_spawn(&w.pid, self, &actions, nullptr, argv, env.data()) != 0) w.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  w.output = fds[0];
  return w;
}

TEST(SqliteReliability, SigkillAtRandomMomentsLosesNoCommittedValue) {
  testing_support::TempDir dir;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  int committed = 0;  // what the store held after the previous kill
  int saved = 0;      // the last save any writer reported
  uintmax_t largest_journal = 0;
  const int kills = testing_support::reliability_rounds(kKills);

  for (int kill_number = 0; kill_number < kills; ++kill_number) {
    SCOPED_TRACE("kill " + std::to_string(kill_number));
    Writer w = start_writer(dir.path());
    ASSERT_GT(w.pid, 0);
    // Every fourth kill lands anywhere from start-up on (opening, recovery); the others once
    // the writer is committing.
    if (kill_number % 4 != 0) {
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (w.last_reported == 0 && std::chrono::steady_clock::now() < give_up)
        if (!w.read_reports(50)) break;
      ASSERT_GT(w.last_reported, 0) << "the writer never committed";
    }
    const auto kill_at = std::chrono::steady_clock::now() +
                         std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random));
    while (std::chrono::steady_clock::now() < kill_at) w.read_reports(1);
    ASSERT_EQ(kill(w.pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(w.pid, &status, 0), w.pid);
    while (w.read_reports(100)) {
    }
    close(w.output);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself, status " << status;

    std::error_code ec;
    const auto journal = std::filesystem::file_size(dir.path() / "prefs.db-wal", ec);
    if (!ec) largest_journal = std::max<uintmax_t>(largest_journal, journal);
    saved = std::max(saved, w.last_saved);
    // What the kill left on disk, before the store's start-up touches it.
    if (std::filesystem::exists(dir.path() / "prefs.db")) {
      ASSERT_EQ(testing_support::integrity_of(dir.path() / "prefs.db"), "ok");
    }
    if (std::filesystem::exists(dir.path() / "prefs.db.bak")) {
      ASSERT_EQ(testing_support::integrity_of(dir.path() / "prefs.db.bak"), "ok") << "the snapshot";
    }

    const size_t since = engine::log_count();
    engine::SqlitePrefs store(dir.path());
    ASSERT_TRUE(store.has_file());
    for (const auto& line : engine::log_lines_since(since))
      EXPECT_LT(line.level, engine::LogLevel::Warning) << "opening after a kill logged: " << line.text;
    const int count = testing_support::last_frame(store);
    const int known = std::max(committed, w.last_reported);
    ASSERT_GE(count, saved) << "a save that returned was lost";
    ASSERT_GE(count, known) << "a committed value was lost";
    ASSERT_LE(count, known + 1) << "at most the commit in flight may land unreported";
    ASSERT_EQ(testing_support::frame_mismatch(store), "") << "each commit is whole";
    committed = count;
  }
  EXPECT_GT(committed, kills) << "the writer should have made real progress";
  EXPECT_GT(saved, 0) << "some kills should come after a save";
  // The journal's largest size at a kill, for the record: the writer commits thousands of
  // times a second, so a kill can land while a snapshot copy holds the journal past its 1 MiB
  // limit, by however much was committed during the copy (machine speed decides). That it is
  // cut back afterwards is tested on its own, without a race.
  RecordProperty("largest_journal_bytes", std::to_string(largest_journal));
  RecordProperty("kills", kills);
  RecordProperty("frames_written", committed);
}

}  // namespace
