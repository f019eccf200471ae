/*
 * Runs the fishing game from touch to win. Update turns the pointer into begin, move and end
 * calls; moving the held rod tests its hook against the fish that are up, and a hit goes to Catch,
 * which sends the fish to the bucket, and then to Landed, which reveals a bucket picture and
 * either unlocks the rod or starts the win. `stop` is the lock on new grabs: it is set while the
 * rod is held, while a fish flies and after the win. `selectedItem` is set only during a drag, so
 * clearing it ends the drag at once.
 */
#include "minigames/fishing/fish_script.h"

#include <algorithm>
#include <cmath>

#include "ads_analytics/analytics_reporter.h"
#include "minigames/fishing/fish_movement.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "play/game_manager.h"
#include "play/names.h"
#include "play/sound_manager.h"
#include "shell/loading_scene.h"

using namespace sp;

namespace {
// Steps of a quarter add up exactly, but a scene may choose a fifth or a third; a bar that is full
// but for rounding is full.
constexpr float kFullEnough = 0.999f;

Bounds BoundsOf(const GameObject* o) {
  const Collider2D* c = o ? o->GetComponent<Collider2D>() : nullptr;
  return c && c->isActiveAndEnabled() ? c->bounds() : Bounds{};
}

// Overlap in x and y only; boxes that merely share an edge count as touching.
bool Intersects(const Bounds& a, const Bounds& b) {
  return a.min().x <= b.max().x && b.min().x <= a.max().x && a.min().y <= b.max().y && b.min().y <= a.max().y;
}
}  // namespace

FishScript::FishScript() {
  // Landed starts this operation by name through Invoke, so the two strings must match.
  RegisterOperation("OnGameComplete", [this] { OnGameComplete(); });
}

void FishScript::Describe(Fields& f) {
  f.Field("rod", rod);
  f.Field("fishBucket", fishBucket);
  f.Field("fishes", fishes);
  f.Field("fishesInBucket", fishesInBucket);
  f.Field("fishesSprite", fishesSprite);
  f.Field("scoreBar", scoreBar);
  f.Field("imageBarFill", imageBarFill);
  f.Field("slider", slider);
  f.Field("addingValue", addingValue);
  f.Field("fishCatchingSound", fishCatchingSound);
  f.Field("completePS", completePS);
  f.Field("cheerText", cheerText);
  f.Field("cheerTextToShow", cheerTextToShow);
  f.Field("winPopUp", winPopUp);
  f.Field("backButton", backButton);
  f.Field("endSound", endSound);
  f.Field("endPS", endPS);
}

void FishScript::DumpState(Fields& f) {
  f.Field("fill", fill_);
  f.Field("stop", stop);
}

void FishScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (!rod || !rod->GetComponent<Collider2D>() || rod->childCount() == 0 ||
      !rod->GetChild(0)->GetComponent<BoxCollider2D>())
    problems.push_back({"rod", "missing, without a 2D collider, or without the hook (a first child with a box collider)"});
  if (!fishBucket) problems.push_back({"fishBucket", "missing; the caught fish would have nowhere to go"});
  if (addingValue <= 0) problems.push_back({"addingValue", "must be above 0, or the bar never fills"});
  // Catches needed to fill an empty bar: a step of 0.25 gives ceil(3.996) = 4, a step of 0.3 gives
  // ceil(3.33) = 4.
  const int needed = addingValue > 0 ? static_cast<int>(std::ceil(kFullEnough / addingValue)) : 0;
  if (static_cast<int>(fishes.size()) < needed)
    problems.push_back({"fishes", std::to_string(fishes.size()) + " fish cannot fill the bar; it takes " +
                                      std::to_string(needed)});
  if (static_cast<int>(fishesInBucket.size()) < needed)
    problems.push_back({"fishesInBucket", std::to_string(fishesInBucket.size()) + " pictures for " +
                                              std::to_string(needed) + " catches"});
  for (size_t i = 0; i < fishes.size(); ++i) {
    const GameObject* fish = fishes[i].get();
    if (!fish || !fish->GetComponent<FishMovement>() || !fish->GetComponent<Collider2D>()) {
      problems.push_back({"fishes", "fish " + std::to_string(i) + " is none or lacks a FishMovement or a 2D collider"});
      continue;
    }
    bool known = false;
    // Catch finds the bucket picture's sprite through the sample with the fish's tag.
    for (auto& sample : fishesSprite) known = known || (sample && sample->tag == fish->tag);
    if (!known)
      problems.push_back({"fishesSprite", "no sample tagged '" + fish->tag + "' for '" + fish->Path() + "'"});
  }
  if (!imageBarFill) problems.push_back({"imageBarFill", "missing; the child would not see the bar fill"});
  // The frame also checks lives and a lose pop-up, which this game does without; only problems
  // with the two fields named below are passed on.
  std::vector<SceneProblem> frame;
  MinigameFrame::CheckLoaded(frame);
  for (auto& p : frame)
    if (p.field == std::string("winPopUp") || p.field == std::string("backButton")) problems.push_back(p);
}

void FishScript::Start() {
  if (Camera* cam = Camera::main()) {
    cam->forceAspect = true;
    cam->forcedAspect = GameManager::cameraAspect;
  }
  Input::multiTouchEnabled = false;
  stop = false;
  // The starting fill comes from the scene, so a bar that is partly full there needs fewer
  // catches.
  fill_ = imageBarFill ? imageBarFill->fillAmount : 0;
  if (slider) slider->SetValue(fill_);
  AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::GameScene,
                                 LoadingScene::ActiveSceneName());
}

void FishScript::Update() {
  // The back key comes first: if it leaves the game, `stop` is already set when the pointer is
  // handled.
  HandleBackKey();
  const Pointer p = ReadPointer(&location);
  if (p == Pointer::Down) OnTouchBegin();
  else if (p == Pointer::Held) OnTouchMoved();
  else if (p == Pointer::Up) OnTouchEnded();
}

void FishScript::SetRodAnimator(bool on) {
  if (auto* a = rod ? rod->GetComponent<Animator>() : nullptr) a->SetEnabled(on);
}

void FishScript::OnTouchBegin() {
  if (stop || !rod) return;
  if (!Hits(rod.get(), location)) return;
  stop = true;
  selectedItem = rod;
  if (SoundManager::instance) SoundManager::Effect(SoundManager::instance->buttonClick);
  // The animator goes off before the rod is straightened and moved, so that its animation does not
  // override the drag.
  SetRodAnimator(false);
  rod->SetRotation(0);
  SetSortingLayer(rod.get(), GameLayers::kDrag, true);
  previousPosition = rod->position();
}

void FishScript::OnTouchEnded() {
  // After a catch `selectedItem` is already empty, so lifting the finger ends here and leaves the
  // lock to Landed.
  if (!selectedItem) return;
  rod->SetPosition(previousPosition);
  SetSortingLayer(rod.get(), GameLayers::kDefault, true);
  SetRodAnimator(true);
  selectedItem = nullptr;
  stop = false;
}

void FishScript::OnTouchMoved() {
  if (!selectedItem || !rod) return;
  const Vec3 before = rod->position();
  rod->SetPosition({location.x, location.y, before.z});
  // A rod that has not moved catches nothing, even if a fish leaps right into its hook.
  if (before.x == location.x && before.y == location.y) return;
  const Bounds hook = BoundsOf(rod->childCount() > 0 ? rod->GetChild(0) : nullptr);
  for (auto& fish : fishes) {
    if (!fish) continue;
    auto* swim = fish->GetComponent<FishMovement>();
    if (swim && swim->isFishUp && Intersects(BoundsOf(fish.get()), hook)) {
      // One catch per grab: when several fish touch the hook, the first in the list is taken.
      Catch(fish.get());
      return;
    }
  }
}

bool FishScript::BarFull() const { return fill_ >= kFullEnough; }

void FishScript::Catch(GameObject* fish) {
  // Ends the drag but leaves `stop` set, so no second catch can start before Landed has used up
  // the front bucket picture chosen here.
  selectedItem = nullptr;
  auto* swim = fish->GetComponent<FishMovement>();
  swim->isFishUp = false;
  swim->stopMovement = true;
  // Otherwise Down's wait would run out and put the fish back to swimming.
  swim->StopTimer();
  SetSortingLayer(rod.get(), GameLayers::kDefault, true);
  Tweens::Move(rod.get(), previousPosition, GameManager::gameSpeed);
  SoundManager::Effect(fishCatchingSound);
  if (completePS) {
    completePS->gameObject()->SetPosition(fish->position());
    completePS->Play();
  }
  // The new value counts at once while the bar animates towards it; the cap matters for steps such
  // as 0.3, where 0.9 + 0.3 becomes 1.
  fill_ = std::min(1.0f, fill_ + addingValue);
  // Hidden from the winning catch on, so the child cannot leave before the win is recorded.
  if (BarFull()) ShowBackButton(false);
  if (imageBarFill) Tweens::Fill(imageBarFill.get(), fill_, GameManager::gameSpeed);
  if (slider) {
    Ref<Slider> s = slider;
    Tweens::Float(slider.get(), slider->gameObject()->lifeToken(), slider->value, fill_, GameManager::gameSpeed,
                  [s](float v) {
                    if (s) s->SetValue(v);
                  });
  }
  if (!fishesInBucket.empty() && fishesInBucket.front()) {
    // The picture gets this fish's sprite before Landed activates it; the first sample with the
    // tag wins.
    for (auto& sample : fishesSprite) {
      if (!sample || sample->tag != fish->tag) continue;
      auto* from = sample->GetComponentInChildren<SpriteRenderer>(true);
      auto* to = fishesInBucket.front()->GetComponentInChildren<SpriteRenderer>(true);
      if (from && to) to->sprite = from->sprite;
      break;
    }
  }
  SetSortingLayer(fish, GameLayers::kDrag, true);
  Ref<FishScript> self = this;
  Ref<GameObject> caught = fish;
  // Without a bucket the fish moves to where it already is, so Landed still runs and unlocks the
  // rod.
  const Vec3 bucket = fishBucket ? fishBucket->position() : fish->position();
  Tweens::Move(fish, {bucket.x, bucket.y, fish->position().z}, GameManager::gameSpeed).OnComplete([self, caught] {
    if (self && caught) self->Landed(caught);
  });
}

void FishScript::Landed(Ref<GameObject> fish) {
  GameObject* jumping = fish->childCount() > 1 ? fish->GetChild(1) : nullptr;
  auto hide = [fish] {
    if (!fish) return;
    SetSortingLayer(fish.get(), GameLayers::kDefault, true);
    fish->SetActive(false);
  };
  if (auto* r = jumping ? jumping->GetComponentInChildren<SpriteRenderer>(true) : nullptr)
    Tweens::Fade(r, 0, GameManager::gameSpeed).OnComplete(hide);
  else
    hide();
  // Pictures are used up from the front, so the next catch finds the next one.
  if (!fishesInBucket.empty()) {
    if (fishesInBucket.front()) fishesInBucket.front()->SetActive(true);
    fishesInBucket.erase(fishesInBucket.begin());
  }
  fishes.erase(std::remove_if(fishes.begin(), fishes.end(), [&](const Ref<GameObject>& f) { return f.get() == fish.get(); }),
               fishes.end());
  // On a win `stop` stays set and the rod's animator stays off.
  if (BarFull()) {
    ShowBackButton(false);
    if (scoreBar) scoreBar->SetActive(false);
    SoundManager::Effect(endSound);
    if (endPS) endPS->Play();
    Invoke("OnGameComplete", 1);
    return;
  }
  stop = false;
  SetRodAnimator(true);
}

// The end sound and particles have already played in Landed, so the report is made here directly
// and not through TaskComplete, which would play them again.
void FishScript::OnGameComplete() {
  RaiseCompletionFlags();
  AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::LevelCompleted,
                                 LoadingScene::ActiveSceneName() + " Completed");
  Vibrate();
  RunCheerSequence();
}

void FishScript::BackButtonPressed() {
  Button* b = backButton ? backButton->GetComponent<Button>() : nullptr;
  if (b && !b->interactable) return;
  if (b) b->interactable = false;
  if (backButton) backButton->SetActive(false);
  // A rod still in the hand goes back to its place: no fish is caught on the way out.
  if (selectedItem) OnTouchEnded();
  // Must follow OnTouchEnded, which clears the lock and turns the animator back on.
  stop = true;
  SetRodAnimator(false);
  GoBack();
}
