#pragma once
// A small room for the room props: the play room of the framework's tests plus taps, named props
// and the room restore flag of the scene.
#include <string>

#include "platform/prefs.h"
#include "platform/render.h"
#include "tests/play/room_fixture.h"

class PropsFixture : public RoomFixture {
 protected:
  static constexpr const char* kRoom = "Prop Test Room";

  void SetUp() override {
    RoomFixture::SetUp();
    UseFreshDataFolder();
    scene().name = kRoom;
  }

  // A tap-driven prop: a sprite for the engine's frontmost test and a box to be tapped.
  sp::GameObject* Prop(const std::string& name, sp::Vec3 pos, sp::Vec2 size = {1, 1}, int order = 10) {
    auto* o = scene().CreateObject(name);
    o->SetPosition(pos);
    auto* sr = o->AddComponent<sp::SpriteRenderer>();
    sr->drawMode = sp::DrawMode::Sliced;
    sr->size = size;
    sr->sortingOrder = order;
    o->AddComponent<sp::BoxCollider2D>()->size = size;
    return o;
  }

 public:
  sp::GameObject* Picture(const std::string& name, sp::GameObject* parent) {
    auto* o = scene().CreateObject(name, parent);
    o->AddComponent<sp::SpriteRenderer>();
    return o;
  }
 protected:
  void Tap(sp::Vec3 world) {
    sp::InputFeed::PointerDown(Screen(world));
    Frame();
    sp::InputFeed::PointerUp();
    Frame();
  }
  const sp::AudioClip* Clip(const std::string& name, float len = 0.3f) { return sp::Assets::MakeClip(name, len); }
  // The room was saved on an earlier visit (1) or never (0).
  void RoomWasSaved(bool saved) { sp::PlayerPrefs::SetInt(kRoom, saved ? 1 : 0); }
};
