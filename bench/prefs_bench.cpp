// Costs of the preference store and the analytics log: a committed write is paid on every coin change
// and analytics event, a read on every lookup, an open once at start, inside the 300 ms start budget.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace fs = std::filesystem;

namespace {

struct BenchDir {
  fs::path path;
  BenchDir() {
    std::string tmpl = (fs::temp_directory_path() / "sp-prefs-bench-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A store about the size the game reaches: moods, unlocks and prop states of every room.
void Fill(sp::PrefStore& store, int keys) {
  for (int i = 0; i < keys; ++i) store.SetInt("lock" + std::to_string(i), i);
}

void BM_PrefsSetInt(benchmark::State& state) {
  BenchDir dir;
  auto store = sp::PrefStore::Open((dir.path / "prefs.db").string());
  Fill(*store, 300);
  int coins = 0;
  for (auto _ : state) store->SetInt("CurrentCoinAmount", ++coins);
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsGetInt(benchmark::State& state) {
  BenchDir dir;
  auto store = sp::PrefStore::Open((dir.path / "prefs.db").string());
  Fill(*store, 300);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("lock150"));
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsOpen(benchmark::State& state) {
  BenchDir dir;
  const std::string path = (dir.path / "prefs.db").string();
  Fill(*sp::PrefStore::Open(path), static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(sp::PrefStore::Open(path));
}
BENCHMARK(BM_PrefsOpen)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_AnalyticsEvent(benchmark::State& state) {
  BenchDir dir;
  auto log = sp::LocalAnalyticsLog::Open((dir.path / "analytics.db").string());
  for (auto _ : state) log->CustomEvent("GamePlay", {{"GameScene", "StudyRoom"}});
}
BENCHMARK(BM_AnalyticsEvent);

}  // namespace
