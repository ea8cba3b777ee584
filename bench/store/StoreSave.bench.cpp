// The cost of one write-through save: one ~300-byte record set and flushed, as the account does on
// every change. Reports the median and the 99th percentile of single saves for each file setting,
// so the default can be chosen from measured figures. The file lives in $VELMORA_BENCH_DIR, else in
// the system's temporary folder (pick a folder on the disk the game will write to).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/SqliteStore.hpp"

namespace {
namespace fs = std::filesystem;

fs::path benchFolder() {
  const char* env = std::getenv("VELMORA_BENCH_DIR");
  fs::path base = env && env[0] ? fs::path(env) : fs::temp_directory_path();
  std::string tmpl = (base / "velmora-store-bench-XXXXXX").string();
  return ::mkdtemp(tmpl.data());
}

std::string record(int64_t chips) {
  std::string r = R"({"BOOSTERS":"12","CHIPS":")" + std::to_string(chips) +
                  R"(","DBTIME":"1766462400","MEGA_JACKPOT":"5012345","MIDI_JACKPOT":"501234","MINI_JACKPOT":"50123","XP":"123456"})";
  r.append(300 - std::min<size_t>(r.size(), 299) - 1, ' ');  // pad to a typical ~300-byte record
  return r + "\n";
}

void saveOnce(benchmark::State& state, const char* journal, const char* sync) {
  fs::path folder = benchFolder();
  {
    stage::SqliteSettings settings;
    settings.journalMode = journal;
    settings.synchronous = sync;
    auto store = stage::openSqliteStore((folder / "velmora.sqlite").string(), settings);
    for (const char* k : {"uuid", "sound_on", "music_on", "rate_counter", "httpsrv"}) store->setString(k, "x");
    store->flush();

    std::vector<double> micros;
    micros.reserve(4096);
    int64_t chips = 3000;
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      store->setString("USER_INFO", record(++chips));
      bool ok = store->flush();
      auto end = std::chrono::steady_clock::now();
      if (!ok) state.SkipWithError("flush failed");
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<size_t>(q * static_cast<double>(micros.size())))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}

constexpr int kSaves = 2000;
BENCHMARK_CAPTURE(saveOnce, wal_full_default, "WAL", "FULL")->Iterations(kSaves)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(saveOnce, wal_normal, "WAL", "NORMAL")->Iterations(kSaves)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(saveOnce, delete_full, "DELETE", "FULL")->Iterations(kSaves)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(saveOnce, delete_extra, "DELETE", "EXTRA")->Iterations(kSaves)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(saveOnce, truncate_full, "TRUNCATE", "FULL")->Iterations(kSaves)->Unit(benchmark::kMicrosecond);

}  // namespace
