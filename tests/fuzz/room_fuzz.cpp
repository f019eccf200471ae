// libFuzzer target: room files restored into the Bedroom, headless, as when the child comes back.
// Every input the reader takes is written as the room's file; the room opens, restores it after
// its 1 s wait, and the finger then drags a few of the saved things and taps every prop. A crash,
// a sanitizer report or an input that runs past libFuzzer's -timeout (a hang) is a finding, and so
// is a saved object the restore left somewhere that is not a number.
//
// With SP_FUZZ_SEED_DIR set, start-up first writes two seeds there: the room as first met and the
// room after some play, both saved by the game itself, so the fuzzer starts from files that fit.
// Most byte-level changes break the stream and never reach the room, so most of the time the
// mutator changes the record itself, a value or three, and writes it back as a well-formed file.
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/register_all.h"
#include "platform/assets.h"
#include "platform/atomic_file.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_file.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/object_generator.h"
#include "play/state_changer_object.h"
#include "play/state_saver_and_loader.h"
#include "play/switcher_object.h"

namespace fs = std::filesystem;
using namespace sp;

namespace {

const std::string kRoom = "4. Bedroom Scene";
constexpr float kDt = 1.0f / 60;
std::string gDataDir;
size_t gInputs = 0, gOpened = 0, gRefused = 0;

std::string RoomFile() { return gDataDir + "/" + kRoom + ".dat"; }

// A fresh start for every input: no key or set-aside file of an earlier input may change this one.
void FreshGame() {
  GameManager::ResetDefaults();
  ItemMover::selectedItem = nullptr;
  CameraController::stop = false;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(gDataDir, ec)) fs::remove_all(e.path(), ec);
  SetPrefs(PrefStore::InMemory());
}

void OpenRoom(Engine& engine) {
  SceneLoadResult r = LoadSceneFile(engine.scene(), std::string(SP_SOURCE_DIR) + "/assets/scenes/" + kRoom + ".json");
  if (!r.ok) {
    std::fprintf(stderr, "room_fuzz: %s does not load: %s\n", kRoom.c_str(), r.errors.empty() ? "" : r.errors[0].c_str());
    std::abort();
  }
}

// A finger carries the object a little way and lets go, wherever the object is.
void Drag(Engine& engine, GameObject* o, Vec3 by) {
  Camera* cam = Camera::main();
  if (!cam) return;
  Vec3 from = o->position();
  InputFeed::PointerDown(cam->WorldToScreenPoint(from).xy());
  engine.Frame(kDt);
  for (int i = 1; i <= 4; ++i) {
    InputFeed::PointerMove(cam->WorldToScreenPoint(from + by * (static_cast<float>(i) / 4)).xy());
    engine.Frame(kDt);
  }
  InputFeed::PointerUp();
  engine.RunSeconds(0.6f, 0.05f);
}

template <class T>
void TapAll(const std::vector<Ref<T>>& props) {
  for (const Ref<T>& p : props) {
    if (!p) continue;
    p->OnTap();
    if (p) p->OnTapReleased();
  }
}

// What the child could do next: drag three of the saved things (picked by the input, so that
// different files exercise different ones) and tap every generator, switch and multi-state prop.
void Play(Engine& engine, Ref<StateSaverAndLoader> saver, uint32_t pick) {
  for (int k = 0; k < 3 && saver && !saver->arrayOfObjectStateToSave.empty(); ++k) {
    const auto& saved = saver->arrayOfObjectStateToSave;
    Ref<Interactable> it = saved[(pick + static_cast<uint32_t>(k) * 7919u) % saved.size()];
    if (it && it->gameObject()->activeInHierarchy()) Drag(engine, it->gameObject(), {1.5f, 0.5f, 0});
  }
  if (!saver) return;  // the room is gone
  TapAll(saver->arrayOfGeneratorsObjects);
  TapAll(saver->arrayOfSwitcherObjects);
  TapAll(saver->arrayOfStateChangerObjects);
  engine.RunSeconds(0.6f, 0.05f);
}

void CheckSavedObjectsAreSomewhere(const Ref<StateSaverAndLoader>& saver) {
  if (!saver) return;
  for (const Ref<Interactable>& it : saver->arrayOfObjectStateToSave) {
    if (!it) continue;
    Vec3 p = it->gameObject()->position();
    Vec3 s = it->gameObject()->lossyScale();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(s.x) || !std::isfinite(s.y)) {
      std::fprintf(stderr, "room_fuzz: %s ended at (%g, %g) scaled %g\n", it->gameObject()->Path().c_str(),
                   static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(s.x));
      std::abort();
    }
  }
}

void WriteSeed(const std::string& dir, const std::string& name) {
  std::string error;
  auto bytes = ReadFile(RoomFile(), kMaxRoomFileBytes, &error);
  if (!bytes || !WriteFileAtomic(dir + "/" + name, *bytes, &error))
    std::fprintf(stderr, "room_fuzz: seed %s not written: %s\n", name.c_str(), error.c_str());
}

void WriteSeeds(const std::string& dir) {
  FreshGame();
  Engine engine;
  OpenRoom(engine);
  engine.RunSeconds(1.2f);
  Ref<StateSaverAndLoader> saver = StateSaverAndLoader::instance;
  if (!saver) return;
  saver->SaveTheState();
  WriteSeed(dir, "bedroom_first_visit.dat");
  Play(engine, saver, 5);
  Play(engine, saver, 11);
  if (saver) saver->SaveTheState();
  WriteSeed(dir, "bedroom_after_play.dat");
}

// Values at and past the edges of what a room takes, and ordinary ones.
int32_t SomeInt(std::minstd_rand& rng, int32_t old) {
  static const int32_t edges[] = {0, 1, -1, 2, 3, 4, -99, -100, 32767, 32768, INT_MAX, INT_MIN, 2000000000};
  switch (rng() % 3) {
    case 0: return edges[rng() % std::size(edges)];
    case 1: return static_cast<int32_t>(static_cast<uint32_t>(old) + static_cast<uint32_t>(rng() % 7) - 3u);  // wraps
    default: return static_cast<int32_t>(rng());
  }
}
float SomeFloat(std::minstd_rand& rng, float old) {
  static const float edges[] = {0, -0.0f, 1e15f, -1e15f, 1e30f, 1e-30f, 1e-45f, 0.009f, 0.01f, 100, 101, 117, -117,
                                1000, -1000, 3.4e38f, -3.4e38f};
  switch (rng() % 3) {
    case 0: return edges[rng() % std::size(edges)];
    case 1: return old * (static_cast<float>(rng() % 2001) / 1000.0f - 1.0f) * 4;
    default: return static_cast<float>(static_cast<int32_t>(rng() % 10001) - 5000) / 100.0f;
  }
}
template <class T>
T& AnyOf(std::vector<T>& v, std::minstd_rand& rng) { return v[rng() % v.size()]; }

void MutateRecord(MyLevelData& d, std::minstd_rand& rng) {
  static const char* layers[] = {"", "Default", "Default_Layer", "Drag_Layer", "Character_Layer", "UI_Layer", "Nowhere"};
  const size_t n = d.arrayOfPositionsX.size();
  switch (rng() % 12) {
    case 0: if (n) { float& v = AnyOf(d.arrayOfPositionsX, rng); v = SomeFloat(rng, v); } break;
    case 1: if (n) { float& v = AnyOf(d.arrayOfPositionsY, rng); v = SomeFloat(rng, v); } break;
    case 2: if (n) { float& v = AnyOf(d.arrayOfLocalScaleX, rng); v = SomeFloat(rng, v); } break;
    case 3: if (n) { int32_t& v = AnyOf(d.arrayOfBaseSortingOrder, rng); v = SomeInt(rng, v); } break;
    case 4: if (n) AnyOf(d.arrayOfSortingLayerName, rng) = layers[rng() % std::size(layers)]; break;
    case 5: if (n) { size_t i = rng() % n; d.arrayOfIsAllowToDrag[i] = !d.arrayOfIsAllowToDrag[i]; } break;
    case 6: if (n) { size_t i = rng() % n; d.arrayOfActiveStatus[i] = !d.arrayOfActiveStatus[i]; } break;
    case 7: if (!d.arrayOfGeneratorObjectUsed.empty()) { int32_t& v = AnyOf(d.arrayOfGeneratorObjectUsed, rng); v = SomeInt(rng, v); } break;
    case 8:
      if (!d.arrayOfSwitcherObjectsUsed.empty()) {
        size_t i = rng() % d.arrayOfSwitcherObjectsUsed.size();
        d.arrayOfSwitcherObjectsUsed[i] = !d.arrayOfSwitcherObjectsUsed[i];
      }
      break;
    case 9: if (!d.arrayOfStateChangerObjectsUsed.empty()) { int32_t& v = AnyOf(d.arrayOfStateChangerObjectsUsed, rng); v = SomeInt(rng, v); } break;
    case 10:
      // Another parent from the list (or none): the reader refuses loops, the room must take the rest.
      if (!d.arrayOfStructure.empty())
        AnyOf(d.arrayOfStructure, rng).parentIndex = static_cast<int32_t>(rng() % (d.arrayOfStructure.size() + 1)) - 1;
      break;
    default: d.CameraX = SomeFloat(rng, d.CameraX); break;
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::minstd_rand rng(seed);
  std::string error;
  std::optional<MyLevelData> d = ReadMyLevelData(std::vector<uint8_t>(data, data + size), &error);
  if (!d || rng() % 5 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  for (unsigned k = 1 + rng() % 3; k > 0; --k) MutateRecord(*d, rng);
  std::vector<uint8_t> bytes = WriteMyLevelData(*d);
  if (bytes.empty() || bytes.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, bytes.data(), bytes.size());
  return bytes.size();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetLogEcho(false);
  RegisterGameComponents();
  const char* assets = std::getenv("SP_FUZZ_ASSETS");
  Assets::SetRoot(assets && *assets ? assets : std::string(SP_SOURCE_DIR) + "/build/assets");
  Screen::SetSize(1920, 1080);
  std::string tmpl = (fs::temp_directory_path() / "sp_room_fuzz_XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  gDataDir = tmpl;
  System::SetPersistentDataPath(gDataDir);
  std::atexit([] {
    std::fprintf(stderr, "room_fuzz: %zu inputs, %zu opened in the room as its file, %zu of those refused by the room\n",
                 gInputs, gOpened, gRefused);
    std::error_code ec;
    fs::remove_all(gDataDir, ec);
  });
  if (const char* seeds = std::getenv("SP_FUZZ_SEED_DIR"); seeds && *seeds) WriteSeeds(seeds);
  AddLogListener([](const std::string& line) {
    if (line.find(" refused: ") != std::string::npos) ++gRefused;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  ++gInputs;
  // What the reader refuses never reaches a room; nrbf_fuzz covers the reader.
  if (!ReadMyLevelData(bytes, &error)) return 0;
  ++gOpened;
  FreshGame();
  if (!WriteFileAtomic(RoomFile(), bytes, &error)) std::abort();

  Engine engine;
  OpenRoom(engine);
  engine.RunSeconds(1.2f);  // the restore runs 1 s after the room starts
  Ref<StateSaverAndLoader> saver = StateSaverAndLoader::instance;
  if (!saver) std::abort();
  CheckSavedObjectsAreSomewhere(saver);
  uint32_t pick = 0;
  for (uint8_t b : bytes) pick = pick * 31u + b;
  Play(engine, saver, pick);
  CheckSavedObjectsAreSomewhere(saver);
  return 0;
}
