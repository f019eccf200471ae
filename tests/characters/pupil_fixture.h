#pragma once
// The small room of the play tests plus pupils built in code with the structure the game relies
// on (body with two hands, speech bubble with a face, mood group with a filled bar), and a bar
// under the camera with its button. Each test gets a fresh preference store and random seed.
#include <memory>
#include <string>
#include <vector>

#include "characters/character_bar_controller.h"
#include "characters/character_manager.h"
#include "characters/register.h"
#include "platform/animator.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "tests/play/room_fixture.h"

class PupilFixture : public RoomFixture {
 protected:
  std::vector<const sp::Sprite*> faces;
  CharacterBarController* bar = nullptr;
  sp::GameObject* button = nullptr;
  sp::Image* barImageOf(sp::GameObject* pupil) { return pupil->GetChild(2)->GetChild(1)->GetChild(0)->GetComponent<sp::Image>(); }

  void SetUp() override {
    RoomFixture::SetUp();
    sp::SetPrefs(sp::PrefStore::InMemory());
    sp::Random::Seed(7);
    for (int i = 0; i < 4; ++i) faces.push_back(sp::Assets::MakeSprite("face" + std::to_string(i), 64, 64));
  }

  static CharacterManager* Pupil(sp::GameObject* o) { return o->GetComponent<CharacterManager>(); }

  static sp::SpriteRenderer* Box(sp::GameObject* o, sp::Vec2 size, int order) {
    auto* sr = o->AddComponent<sp::SpriteRenderer>();
    sr->drawMode = sp::DrawMode::Sliced;
    sr->size = size;
    sr->sortingOrder = order;
    return sr;
  }

  // A pupil standing with its feet at pos (world), or at its parent's origin. Decay runs every
  // `every` seconds exactly, so tests can count steps.
  sp::GameObject* MakePupil(const std::string& name, sp::Vec3 pos, sp::GameObject* parent = nullptr, float every = 10) {
    auto* o = scene().CreateObject(name, parent);
    if (parent) o->SetLocalPosition(pos); else o->SetPosition(pos);
    o->tag = "Character";
    auto* col = o->AddComponent<sp::BoxCollider2D>();
    col->size = {1.0f, 2.6f};
    col->offset = {0, 1.3f};
    auto* cm = o->AddComponent<CharacterManager>();
    cm->mintimeInterval = cm->maxtimeInterval = every;
    cm->smileyImage = faces;
    auto* anim = o->AddComponent<sp::Animator>();
    anim->clips = {sp::AnimationClip{"Stand", 1, true, {}, {}},
                   sp::AnimationClip{"Sit", 1, true, {{"Body", "localY", {{0, -1.0f, nullptr}}}}, {}}};

    auto* body = scene().CreateObject("Body", o);
    Box(body, {1, 2.6f}, 10);
    int order = 12;
    for (const char* side : {"Left", "Right"}) {
      auto* arm = scene().CreateObject(std::string(side) + "Arm_3", body);
      arm->SetLocalPosition({side[0] == 'L' ? -0.6f : 0.6f, 0.8f, 0});
      auto* palm = Box(arm, {0.3f, 0.3f}, order);
      auto* hand = scene().CreateObject(std::string(side) + "Hand", arm);
      hand->tag = "handObject";
      auto* hc = hand->AddComponent<sp::BoxCollider2D>();
      hc->size = {0.7f, 0.8f};
      hc->isTrigger = true;
      auto* area = hand->AddComponent<PlacingObjectData>();
      area->objectForReference_SP = palm;
      auto* point = scene().CreateObject("HoldPoint", hand);
      area->arrayOfPoints.emplace_back(point);
      order += 2;
    }
    auto* bubble = scene().CreateObject("DialogueBox", o);
    bubble->SetLocalPosition({1, 2.6f, 0});
    bubble->SetLocalScale({1, 0, 1});
    Box(bubble, {1, 0.9f}, 20);
    auto* face = scene().CreateObject("Face", bubble);
    face->AddComponent<sp::SpriteRenderer>()->sortingOrder = 21;

    auto* mood = scene().CreateObject("MoodGroup", o);
    mood->SetLocalPosition({0, 2.9f, 0});
    mood->SetActive(false);
    auto* canvas = mood->AddComponent<sp::Canvas>();
    canvas->renderMode = sp::Canvas::Mode::World;
    canvas->sortingOrder = 22;
    scene().CreateObject("Heart", mood)->AddComponent<sp::Image>();
    auto* back = scene().CreateObject("BarBack", mood);
    back->AddComponent<sp::Image>();
    scene().CreateObject("Fill", back)->AddComponent<sp::Image>();
    sorter->arrayOfAllObjects.emplace_back(o);
    return o;
  }

  sp::GameObject* Hand(sp::GameObject* pupil, int i) { return Pupil(pupil)->arrayOfHands[static_cast<size_t>(i)].get(); }
  sp::GameObject* HoldPoint(sp::GameObject* pupil, int i) { return Hand(pupil, i)->GetChild(0); }
  float BubbleScaleY(sp::GameObject* pupil) { return pupil->GetChild(1)->localScale().y; }
  const sp::Sprite* FaceOf(sp::GameObject* pupil) {
    return pupil->GetChild(1)->GetChild(0)->GetComponent<sp::SpriteRenderer>()->sprite;
  }
  bool MoodShown(sp::GameObject* pupil) { return pupil->GetChild(2)->activeSelf(); }

  // A bar under the camera with n standing points, and its button on a screen canvas.
  CharacterBarController* MakeBar(int n, float width = 19.2f) {
    auto* ui = scene().CreateObject("UI");
    ui->AddComponent<sp::Canvas>();
    button = scene().CreateObject("CharacterButton", ui);
    auto* rt = button->AddComponent<sp::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = {104, 100};
    rt->sizeDelta = {144, 148};
    button->AddComponent<sp::Image>();
    button->AddComponent<sp::Button>();

    auto* o = scene().CreateObject("CharacterBar", camObj);
    o->SetLocalPosition({0, -6.7f, 10});
    Box(o, {width, 2.6f}, 0);
    bar = o->AddComponent<CharacterBarController>();
    bar->characterPanelTransform = button;
    bar->isAutoGetStandingPoints = false;
    for (int i = 0; i < n; ++i) {
      auto* p = scene().CreateObject("Slot" + std::to_string(i), o);
      p->SetLocalPosition({(i - (n - 1) / 2.0f) * 2.4f, -1.18f, 0});
      bar->arrayOfStandingPoints.emplace_back(p);
    }
    return bar;
  }
  sp::GameObject* Slot(int i) { return bar->arrayOfStandingPoints[static_cast<size_t>(i)].get(); }
  sp::GameObject* PupilInSlot(int i, const std::string& name) { return MakePupil(name, {0, 0, 0}, Slot(i)); }

  // Opens the bar through its button and waits for the slide to end. The button is pressed once
  // the bar has come to rest (it starts by sliding shut), as a press during a slide is refused.
  void OpenBar() {
    Seconds(0.9f);
    bar->characterPanelButton->onClick.Invoke();
    Seconds(1.0f);
  }

  // Presses the finger on `from`, moves it to `to` and keeps holding.
  void Hold(sp::Vec3 from, sp::Vec3 to, int frames = 10) {
    sp::InputFeed::PointerDown(Screen(from));
    Frame();
    for (int i = 1; i <= frames; ++i) {
      sp::InputFeed::PointerMove(Screen(sp::Lerp(from, to, static_cast<float>(i) / frames)));
      Frame();
    }
  }
  void Release() {
    sp::InputFeed::PointerUp();
    Frame();
  }
};
