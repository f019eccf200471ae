#pragma once
// A room built in code for the benchmarks: camera, dispatcher, sound, sorter, drag mover, a floor
// line, a table with four points and n grounded objects spread over a wide, crowded floor band.
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/main_script.h"
#include "play/placing_object_data.h"
#include "play/sort_order_manager.h"
#include "play/sound_manager.h"

namespace bench {

using namespace sp;

struct Room {
  Engine engine;
  SortOrderManager* sorter = nullptr;
  PlacingObjectData* table = nullptr;
  GameObject* probe = nullptr;
  GameObject* cam = nullptr;

  // n grounded objects spread over a wide floor, a table with points, a floor line.
  explicit Room(int n, bool open = true) {
    SetLogEcho(false);
    GameManager::ResetDefaults();
    Scene& s = engine.scene();
    s.BeginBatch();
    cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    auto* bg = s.CreateObject("BG");
    auto* bgs = bg->AddComponent<SpriteRenderer>();
    bgs->drawMode = DrawMode::Sliced;
    bgs->size = {48, 10.8f};
    auto* sys = s.CreateObject("Systems");
    sys->AddComponent<MainScript>()->bgTransform = bg;
    auto* sm = sys->AddComponent<SoundManager>();
    sm->effectSource = sys->AddComponent<AudioSource>();
    sm->loopSource = sys->AddComponent<AudioSource>();
    sorter = sys->AddComponent<SortOrderManager>();
    sys->AddComponent<ItemMover>();
    cam->AddComponent<CameraController>();
    auto* floor = s.CreateObject("Floor");
    floor->tag = "Ground";
    floor->SetPosition({0, -4, 0});
    floor->AddComponent<EdgeCollider2D>()->points = {{-60, 0}, {60, 0}};
    auto* t = s.CreateObject("Table");
    t->SetPosition({0, -1, 0});
    auto* tc = t->AddComponent<BoxCollider2D>();
    tc->size = {4, 1};
    tc->isTrigger = true;
    table = t->AddComponent<PlacingObjectData>();
    for (int k = 0; k < 4; ++k) {
      auto* p = s.CreateObject("P" + std::to_string(k), t);
      p->SetLocalPosition({-1.5f + k, 0, 0});
      table->arrayOfPoints.emplace_back(p);
    }
    for (int i = 0; i < n; ++i) {
      auto* o = s.CreateObject("item" + std::to_string(i));
      // A floor band 100 units wide, many objects deep, as a crowded room would be.
      o->SetPosition({-50 + 100.0f * (i % 997) / 997.0f, -4.5f + 0.5f * static_cast<float>(i % 7) / 7, 0});
      auto* sr = o->AddComponent<SpriteRenderer>();
      sr->drawMode = DrawMode::Sliced;
      sr->size = {0.6f, 0.6f};
      sr->sortingOrder = i % 50;
      o->AddComponent<BoxCollider2D>()->size = {0.6f, 0.6f};
      auto* it = o->AddComponent<Interactable>();
      it->isOnGround = true;
      sorter->arrayOfAllObjects.emplace_back(o);
    }
    probe = s.CreateObject("probe");
    auto* psr = probe->AddComponent<SpriteRenderer>();
    psr->drawMode = DrawMode::Sliced;
    psr->size = {0.6f, 0.6f};
    probe->AddComponent<BoxCollider2D>()->size = {0.6f, 0.6f};
    probe->AddComponent<Interactable>()->arrayOfAreasToCollideWith.emplace_back(tc);
    if (open) Open();
  }

  // Closes the build batch and runs the first frame, where every object starts.
  void Open() {
    engine.scene().EndBatch();
    engine.Frame(1.0f / 60);
  }
};

}  // namespace bench
