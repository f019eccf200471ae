#pragma once
// A tiny room built in code: camera, background, dispatcher, sound manager, sorter, drag mover and
// camera controller, plus helpers to make items, areas and floor lines and to drive a finger.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scheduler.h"
#include "platform/tween.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/hooks.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/main_script.h"
#include "play/placing_object_data.h"
#include "play/sort_order_manager.h"
#include "play/sound_manager.h"
#include "play/state_changer_object.h"

class RoomFixture : public ::testing::Test {
 protected:
  sp::Engine engine;
  sp::RecordingAudio* audio = nullptr;
  sp::GameObject* camObj = nullptr;
  sp::Camera* cam = nullptr;
  sp::GameObject* bg = nullptr;
  SortOrderManager* sorter = nullptr;
  ItemMover* mover = nullptr;
  CameraController* camCtl = nullptr;
  SoundManager* sound = nullptr;

  sp::Scene& scene() { return engine.scene(); }

  void SetUp() override {
    GameManager::ResetDefaults();
    PlayHooks::Reset();
    ItemMover::selectedItem = nullptr;
    CameraController::stop = false;
    sp::Screen::SetSize(1920, 1080);
    auto rec = std::make_unique<sp::RecordingAudio>();
    audio = rec.get();
    sp::AudioBackend::SetCurrent(std::move(rec));
    scene().BeginBatch();
    camObj = scene().CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->SetPosition({0, 0, -10});
    cam = camObj->AddComponent<sp::Camera>();
    bg = scene().CreateObject("BG");
    auto* bgs = bg->AddComponent<sp::SpriteRenderer>();
    bgs->drawMode = sp::DrawMode::Sliced;
    bgs->size = {48, 10.8f};
    bgs->sortingOrder = -100;
    auto* sys = scene().CreateObject("Systems");
    auto* ms = sys->AddComponent<MainScript>();
    ms->bgTransform = bg;
    auto* smObj = scene().CreateObject("SoundManager");
    sound = smObj->AddComponent<SoundManager>();
    sound->effectSource = smObj->AddComponent<sp::AudioSource>();
    auto* loop = smObj->AddComponent<sp::AudioSource>();
    loop->loop = true;
    sound->loopSource = loop;
    sorter = sys->AddComponent<SortOrderManager>();
    mover = sys->AddComponent<ItemMover>();
    camCtl = camObj->AddComponent<CameraController>();
  }

  std::string dataDir;  // set by UseFreshDataFolder, removed after the test

  // An empty data folder of the running test's own, made the game's persistent folder, with the
  // preferences kept in memory: no room file or key of an earlier test stands in for a first visit.
  const std::string& UseFreshDataFolder() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');  // a parameterised name carries its case after a slash
    dataDir = std::filesystem::temp_directory_path() / ("sp_room_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    sp::System::SetPersistentDataPath(dataDir);
    sp::SetPrefs(sp::PrefStore::InMemory());
    return dataDir;
  }
  void TearDown() override {
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
  }

  // Closes the build batch: everything wakes and starts on the first frame.
  void Open() {
    scene().EndBatch();
    Frame();
  }

  void Frame(int n = 1) { engine.RunFrames(n); }
  void Seconds(float s) { engine.RunSeconds(s); }

  sp::GameObject* Item(const std::string& name, sp::Vec3 pos, sp::Vec2 size = {0.6f, 0.6f}, int order = 10,
                       sp::GameObject* parent = nullptr) {
    auto* o = scene().CreateObject(name, parent);
    if (parent) o->SetLocalPosition(pos); else o->SetPosition(pos);
    auto* sr = o->AddComponent<sp::SpriteRenderer>();
    sr->drawMode = sp::DrawMode::Sliced;
    sr->size = size;
    sr->sortingOrder = order;
    auto* c = o->AddComponent<sp::BoxCollider2D>();
    c->size = size;
    o->AddComponent<Interactable>();
    sorter->arrayOfAllObjects.emplace_back(o);
    return o;
  }
  Interactable* It(sp::GameObject* o) { return o->GetComponent<Interactable>(); }

  // An area of the given size; n points spread evenly along its width (none for n = 0).
  PlacingObjectData* Area(const std::string& name, sp::Vec3 pos, sp::Vec2 size, int n, int refOrder = 20) {
    auto* o = scene().CreateObject(name);
    o->SetPosition(pos);
    auto* c = o->AddComponent<sp::BoxCollider2D>();
    c->size = size;
    c->isTrigger = true;
    auto* a = o->AddComponent<PlacingObjectData>();
    for (int k = 0; k < n; ++k) {
      auto* p = scene().CreateObject(name + "_P" + std::to_string(k), o);
      float x = n == 1 ? 0 : -size.x / 2 + size.x * (k + 0.5f) / n;
      p->SetLocalPosition({x, 0, 0});
      a->arrayOfPoints.emplace_back(p);
    }
    a->sortingOrderOfPlacingObject = refOrder;
    a->isManualMode = true;
    return a;
  }
  void Accepts(sp::GameObject* item, PlacingObjectData* area) {
    It(item)->arrayOfAreasToCollideWith.emplace_back(area->gameObject()->GetComponent<sp::Collider2D>());
  }
  sp::GameObject* Ground(float y, float halfWidth = 30) {
    auto* o = scene().CreateObject("Floor");
    o->tag = "Ground";
    o->SetPosition({0, y, 0});
    auto* e = o->AddComponent<sp::EdgeCollider2D>();
    e->points = {{-halfWidth, 0}, {halfWidth, 0}};
    return o;
  }

  // A picture frame at (6, 2) that shows the next of its three pictures "pic0".."pic2" on each tap.
  StateChangerObject* PictureFrame() {
    auto* o = scene().CreateObject("Frame");
    o->SetPosition({6, 2, 0});
    o->AddComponent<sp::BoxCollider2D>();
    o->AddComponent<sp::SpriteRenderer>();
    auto* f = o->AddComponent<StateChangerObject>();
    f->isSpriteBased = true;
    f->tappingSound = sp::Assets::MakeClip("frame_flip", 0.1f);
    for (int i = 0; i < 3; ++i) f->arrayOfSpritesToChangeWith.push_back(sp::Assets::MakeSprite("pic" + std::to_string(i), 100, 80));
    return f;
  }

  sp::Vec2 Screen(sp::Vec3 world) { return cam->WorldToScreenPoint(world).xy(); }

  // A finger drag in world units, lifted at the end; `frames` moves in between.
  void Drag(sp::Vec3 from, sp::Vec3 to, int frames = 10) {
    sp::InputFeed::PointerDown(Screen(from));
    Frame();
    for (int i = 1; i <= frames; ++i) {
      sp::InputFeed::PointerMove(Screen(sp::Lerp(from, to, static_cast<float>(i) / frames)));
      Frame();
    }
    sp::InputFeed::PointerUp();
    Frame();
  }
  // Drag and wait for the drop and its tweens to finish.
  void DragAndSettle(sp::Vec3 from, sp::Vec3 to) {
    Drag(from, to);
    Seconds(0.8f);
  }
};
