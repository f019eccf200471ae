// Saving or restoring a room has a budget of 5 ms; these measure the record and file parts of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "play/my_level_data.h"

namespace {

// About the size of the Bedroom: 60 saved objects, 80 parent-table entries, a few props.
MyLevelData BedroomSized() {
  MyLevelData d;
  const char* layers[] = {"Default_Layer", "Drag_Layer", "", "Background"};
  // Index i means the same object in all eight arrays, so each pass must push to every one of
  // them. The divisors differ (7, 4, 3, 11), which mixes the flags and layer names, one of them
  // empty, across objects.
  for (int i = 0; i < 60; ++i) {
    d.arrayOfPositionsX.push_back(static_cast<float>(i) * 0.41f - 9.0f);
    d.arrayOfPositionsY.push_back(static_cast<float>(i % 7) * -0.8f);
    d.arrayOfPositionsZ.push_back(0.0f);
    d.arrayOfLocalScaleX.push_back(1.0f);
    d.arrayOfBaseSortingOrder.push_back(i * 5);
    d.arrayOfSortingLayerName.push_back(layers[i % 4]);
    d.arrayOfIsAllowToDrag.push_back(i % 3 != 0);
    d.arrayOfActiveStatus.push_back(i % 11 != 0);
  }
  d.arrayOfGeneratorObjectUsed = {2, 0, 5};
  d.arrayOfSwitcherObjectsUsed = {true, false};
  d.arrayOfStateChangerObjectsUsed = {1, 3};
  // Entries 0 to 9 are roots with parent -1. The rest hang under entry i % 10, so entry 57 has
  // parent 7 and a parent's index is lower than its child's.
  for (int32_t i = 0; i < 80; ++i) d.arrayOfStructure.push_back({i, i < 10 ? -1 : i % 10});
  d.CameraX = 4.5f;
  return d;
}

void BM_WriteMyLevelData(benchmark::State& state) {
  const MyLevelData d = BedroomSized();
  for (auto _ : state) benchmark::DoNotOptimize(WriteMyLevelData(d));
  // The record is written once more, after the timed loop, just to learn its size for the
  // bytes-per-second figure.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * WriteMyLevelData(d).size()));
}
BENCHMARK(BM_WriteMyLevelData);

void BM_ReadMyLevelData(benchmark::State& state) {
  // Encoding happens once, before the loop, so only decoding is timed.
  const std::vector<uint8_t> bytes = WriteMyLevelData(BedroomSized());
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(ReadMyLevelData(bytes, &error));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadMyLevelData);

// Whole save and load through the data folder, flushes included; depends on the disk under /tmp.
class RoomFile {
 public:
  RoomFile() {
    // mkdtemp overwrites the six X's in place, so it needs this writable string. On failure dir_
    // stays empty and the destructor removes nothing.
    std::string tmpl = (std::filesystem::temp_directory_path() / "sp_bench_XXXXXX").string();
    if (::mkdtemp(tmpl.data())) dir_ = tmpl;
    path_ = (std::filesystem::path(dir_) / "4. Bedroom Scene.dat").string();
  }
  ~RoomFile() {
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string dir_, path_;
};

void BM_SaveMyLevelData(benchmark::State& state) {
  RoomFile file;
  const MyLevelData d = BedroomSized();
  std::string error;
  for (auto _ : state) {
    if (!SaveMyLevelData(file.path(), d, &error)) {
      state.SkipWithError(error.c_str());
      // SkipWithError does not leave the loop by itself.
      break;
    }
  }
}
// Wall-clock time is used because CPU time would leave out the waits for the disk.
BENCHMARK(BM_SaveMyLevelData)->UseRealTime();

void BM_LoadMyLevelData(benchmark::State& state) {
  RoomFile file;
  const MyLevelData d = BedroomSized();
  std::string error;
  if (!SaveMyLevelData(file.path(), d, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // SizesMadeFor(d) is evaluated in each pass, so its cost is part of the measured load.
  for (auto _ : state) benchmark::DoNotOptimize(LoadMyLevelData(file.path(), SizesMadeFor(d), &error));
}
BENCHMARK(BM_LoadMyLevelData)->UseRealTime();

}  // namespace
