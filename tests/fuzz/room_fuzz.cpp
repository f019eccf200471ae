// libFuzzer target: room files restored into the Bedroom, headless, as when the child comes back.
// Every input the reader takes is written as the room's file; the room opens, restores it after
// its 1 s wait, and the finger then drags a few of the saved things and taps every prop. A crash,
// a sanitizer report or an input that runs past libFuzzer's -timeout (a hang) is a finding, and so
// is a saved object the restore left somewhere that is not a number.
//
// With SP_FUZZ_SEED_DIR set, start-up first writes two seeds there: the room as first met and the
// room after some play, both saved by the game itself, so the fuzzer starts from files that fit.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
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
size_t gInputs = 0, gRestored = 0;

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

}  // namespace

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
    std::fprintf(stderr, "room_fuzz: %zu of %zu inputs the reader took were opened in the room as its file\n", gRestored, gInputs);
    std::error_code ec;
    fs::remove_all(gDataDir, ec);
  });
  if (const char* seeds = std::getenv("SP_FUZZ_SEED_DIR"); seeds && *seeds) WriteSeeds(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  ++gInputs;
  // What the reader refuses never reaches a room; nrbf_fuzz covers the reader.
  if (!ReadMyLevelData(bytes, &error)) return 0;
  ++gRestored;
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
