#pragma once
// What the tests of the shipped rooms share: the game's services made ready, a room opened from
// its file as a child would enter it, and a finger that carries a thing somewhere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/register_all.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene_file.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/item_mover.h"

namespace shipped {

// Program-wide state back to a fresh start, every component known, the built assets in reach.
inline void PrepareGame() {
  GameManager::ResetDefaults();
  ItemMover::selectedItem = nullptr;
  CameraController::stop = false;
  sp::Screen::SetSize(1920, 1080);
  RegisterGameComponents();
  sp::Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
}

// An empty data folder of the running test's own, made the game's persistent folder, with the
// preferences kept in memory: no room file or key from an earlier test may stand in for a first
// visit. The caller removes it when done.
inline std::filesystem::path FreshDataFolder() {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');  // a parameterised name carries its case after a slash
  auto dir = std::filesystem::temp_directory_path() / ("sp_game_" + std::to_string(::getpid()) + "_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  sp::System::SetPersistentDataPath(dir.string());
  sp::SetPrefs(sp::PrefStore::InMemory());
  return dir;
}

// Loads a shipped scene and lets it settle (the character bar closes during the first half second).
inline ::testing::AssertionResult OpenRoom(sp::Engine& engine, const std::string& scene) {
  auto r = sp::LoadSceneFile(engine.scene(), std::string(SP_SOURCE_DIR) + "/assets/scenes/" + scene + ".json");
  if (!r.ok) return ::testing::AssertionFailure() << scene << ": " << (r.errors.empty() ? "" : r.errors[0]);
  engine.RunFrames(60);
  return ::testing::AssertionSuccess();
}

inline sp::Vec2 ScreenOf(sp::Vec3 world) { return sp::Camera::main()->WorldToScreenPoint(world).xy(); }

// Drags from an object's centre to a world point, then waits for everything to settle.
inline void DragTo(sp::Engine& engine, sp::GameObject* o, sp::Vec3 to) {
  sp::Vec3 from = o->position();
  sp::InputFeed::PointerDown(ScreenOf(from));
  engine.Frame(1.0f / 60);
  for (int i = 1; i <= 12; ++i) {
    sp::InputFeed::PointerMove(ScreenOf(sp::Lerp(from, to, i / 12.0f)));
    engine.Frame(1.0f / 60);
  }
  sp::InputFeed::PointerUp();
  engine.RunSeconds(0.9f);
}

// A finger takes a pupil by its tummy and lets go with the pupil's own point (its hips) at `hips`.
// False when the tummy did not pick the pupil up.
inline bool CarryByTheTummy(sp::Engine& engine, sp::GameObject* pupil, sp::Vec3 hips) {
  sp::GameObject* tummy = pupil->GetChild(0) ? pupil->GetChild(0)->Find("Torso") : nullptr;
  if (!tummy) return false;
  sp::Vec3 from = tummy->position();
  sp::Vec3 to = hips + (from - pupil->position());
  sp::InputFeed::PointerDown(ScreenOf(from));
  engine.Frame(1.0f / 60);
  bool picked = ItemMover::selectedItem.get() == pupil;
  for (int i = 1; i <= 12; ++i) {
    sp::InputFeed::PointerMove(ScreenOf(sp::Lerp(from, to, i / 12.0f)));
    engine.Frame(1.0f / 60);
  }
  sp::InputFeed::PointerUp();
  engine.RunSeconds(0.9f);
  return picked;
}

// Where a child aims a pupil at a seat or a bed: its hips a little under the point a toy's middle
// would take.
inline sp::Vec3 AimAt(const sp::GameObject* point) { return point->position() - sp::Vec3{0, 0.4f, 0}; }

}  // namespace shipped
