// The preference store's costs on a real disk, in a throwaway folder under the system's
// temporary folder (TMPDIR), never the player's data folder:
// - save(): one progress-record save (five writes, then save) beside one raw 4 KiB write +
//   fsync of a file in the same folder, measured in the same iterations. Goal: within 1.5x.
// - a frame's 10 writes and their end-of-frame commit. Goal: under 200 us.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backends/sqlite/sqlite_prefs.h"

namespace {

using Clock = std::chrono::steady_clock;

// A folder made with mkdtemp and removed with everything in it.
struct BenchFolder {
  std::filesystem::path path;
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morwick-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void write_record(engine::Prefs& store, int i) {
  store.set_int("israte", 0);
  store.set_int("level", 1 + i % 20);
  store.set_int("coins", i * 200);
  store.set_int("rateUs", 1);
  store.set_int("score", i);
}

// A store as a player's looks after a few sessions: some keys, and more commits behind it
// than one checkpoint interval, so its journal file has reached its working size.
void play_in(const std::filesystem::path& folder) {
  engine::SqlitePrefs store(folder);
  for (int i = 0; i < 100; ++i) store.set_int("NmN1" + std::to_string(i), i);
  for (int i = 0; i < 400; ++i) {
    store.set_float("LoadX1", static_cast<float>(i));
    store.commit();
  }
}

// Times save() and, in the same iterations, one raw 4 KiB write + fsync (overwriting in
// place) and one raw 4 KiB append + fsync; the raw figures and the ratio are counters.
// Arguments: played_in (a store with history, or a fresh install whose journal still grows)
// and snapshot_idle (the background snapshot copy finishes untimed between saves, as when a
// game saves seconds apart, or saves back to back so the copies compete for the disk).
void BM_PrefsSaveVersusRawFsync(benchmark::State& state) {
  BenchFolder folder;
  if (state.range(0) != 0) play_in(folder.path);
  const bool snapshot_idle = state.range(1) != 0;
  engine::SqlitePrefs store(folder.path);
  store.save();
  const int in_place = ::open((folder.path / "in_place.bin").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  const int appended = ::open((folder.path / "appended.bin").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  const std::string page(4096, 'x');
  auto raw_sync = [&](int fd, off_t offset, double& total) {
    const auto start = Clock::now();
    const bool ok = ::pwrite(fd, page.data(), page.size(), offset) == static_cast<ssize_t>(page.size()) && ::fsync(fd) == 0;
    total += seconds_since(start);
    return ok;
  };
  double in_place_total = 0, appended_total = 0, save_total = 0;
  int i = 0;
  for (auto _ : state) {
    if (snapshot_idle) store.wait_for_snapshot();
    if (!raw_sync(in_place, 0, in_place_total) || !raw_sync(appended, static_cast<off_t>(i) * 4096, appended_total)) {
      state.SkipWithError("raw write + fsync failed");
      break;
    }
    write_record(store, ++i);
    const auto start = Clock::now();
    if (!store.save()) {
      state.SkipWithError("save failed");
      break;
    }
    const double took = seconds_since(start);
    save_total += took;
    state.SetIterationTime(took);
  }
  ::close(in_place);
  ::close(appended);
  const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1;
  state.counters["save_us"] = save_total / n * 1e6;
  state.counters["raw_fsync_us"] = in_place_total / n * 1e6;
  state.counters["raw_append_fsync_us"] = appended_total / n * 1e6;
  state.counters["save_per_fsync"] = in_place_total > 0 ? save_total / in_place_total : 0;
}
BENCHMARK(BM_PrefsSaveVersusRawFsync)
    ->ArgNames({"played_in", "snapshot_idle"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One save including its snapshot refresh (VACUUM INTO, fsync, rename), as if it were done
// before save() returned: what the background thread spares the caller.
void BM_PrefsSaveWithSnapshot(benchmark::State& state) {
  BenchFolder folder;
  play_in(folder.path);
  engine::SqlitePrefs store(folder.path);
  int i = 0;
  for (auto _ : state) {
    write_record(store, ++i);
    store.save();
    store.wait_for_snapshot();
  }
}
BENCHMARK(BM_PrefsSaveWithSnapshot)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A frame that writes 10 keys and its end-of-frame commit (the writes themselves are map
// updates, well under a microsecond together).
void BM_PrefsFrameCommit10Writes(benchmark::State& state) {
  BenchFolder folder;
  play_in(folder.path);
  engine::SqlitePrefs store(folder.path);
  std::string keys[10];
  for (int k = 0; k < 10; ++k) keys[k] = "LoadX" + std::to_string(k);
  int i = 0;
  for (auto _ : state) {
    ++i;
    for (int k = 0; k < 10; ++k) store.set_float(keys[k], static_cast<float>(i + k));
    store.commit();
  }
}
BENCHMARK(BM_PrefsFrameCommit10Writes)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
