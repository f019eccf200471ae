#pragma once
// A small room for the room props: the play framework's room fixture with a named scene (the props
// read the room restore flag under it), tap-driven props and sounds made in code.
#include <string>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/prefs.h"
#include "play/register.h"
#include "props/register.h"
#include "tests/play/room_fixture.h"

class PropFixture : public RoomFixture {
 protected:
  static constexpr const char* kRoom = "Props Room";

  void SetUp() override {
    RoomFixture::SetUp();
    // Copies of objects (a tissue from its box) need the types known; the cleaning tools' hook too.
    sp::RegisterPlatformComponents();
    RegisterPlayComponents();
    RegisterPropsComponents();
    UseFreshDataFolder();
    scene().name = kRoom;
  }

  // A prop that takes taps: a picture for the frontmost test and a box to be tapped.
  sp::GameObject* Prop(const std::string& name, sp::Vec3 pos, sp::Vec2 size = {1, 1}, int order = 10,
                       sp::GameObject* parent = nullptr) {
    auto* o = scene().CreateObject(name, parent);
    if (parent) o->SetLocalPosition(pos); else o->SetPosition(pos);
    auto* sr = o->AddComponent<sp::SpriteRenderer>();
    sr->drawMode = sp::DrawMode::Sliced;
    sr->size = size;
    sr->sortingOrder = order;
    o->AddComponent<sp::BoxCollider2D>()->size = size;
    return o;
  }
  sp::ParticleSystem* Effect(const std::string& name, sp::GameObject* parent = nullptr) {
    return scene().CreateObject(name, parent)->AddComponent<sp::ParticleSystem>();
  }
  void Tap(sp::Vec3 world) {
    sp::InputFeed::PointerDown(Screen(world));
    Frame();
    sp::InputFeed::PointerUp();
    Frame();
  }
  const sp::AudioClip* Clip(const std::string& name, float len = 0.3f) { return sp::Assets::MakeClip(name, len); }

  // Is any voice of this clip still sounding? Looping voices sound until stopped.
  bool Sounding(const sp::AudioSource* src) const { return src && src->isPlaying(); }

  // The child leaves the room and comes back: everything is built again by build(), after the
  // room restore flag was set as the room saver sets it when it writes the room.
  template <class Build>
  void ComeBack(Build build, int restoreFlag = 1) {
    sp::PlayerPrefs::SetInt(kRoom, restoreFlag);
    scene().Clear();
    Frame();
    scene().BeginBatch();
    RebuildBasics();
    build();
    Open();
  }

 private:
  void RebuildBasics() {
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
    sys->AddComponent<MainScript>()->bgTransform = bg;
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
};
