/*
 * Leads the pizza through layering, the oven and the bake, with a boolean for each thing that may
 * be tapped next. A step clears its own flag and sets the next, sometimes from a tween's or
 * timer's callback, so a tap in between finds nothing to act on. The order is layers, open door,
 * drag plate in, close door, press switch, countdown, open door again. stop blocks new taps while
 * the plate is dragged or moving into the oven, and selectedItem is set only during a drag.
 */
#include "minigames/dish_making/pizza_making_script.h"

#include "minigames/dish_making/dish_making_main_script.h"
#include "minigames/frame/minigame_frame.h"
#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "play/game_manager.h"
#include "play/names.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
GameObject* FirstChild(const Ref<GameObject>& o) { return o && o->childCount() > 0 ? o->GetChild(0) : nullptr; }

void ShowChild(const Ref<GameObject>& o, bool on) {
  if (GameObject* c = FirstChild(o)) c->SetActive(on);
}

void SetAnimator(const Ref<GameObject>& o, bool on) {
  if (auto* a = o ? o->GetComponent<Animator>() : nullptr) a->SetEnabled(on);
}

// Compares x and y only. Touching edges count as overlap: an x range of 1 to 3 meets one of 3 to
// 7.
bool Overlap(const Bounds& a, const Bounds& b) {
  return a.min().x <= b.max().x && b.min().x <= a.max().x && a.min().y <= b.max().y && b.min().y <= a.max().y;
}

const Collider2D* ColliderOf(const Ref<GameObject>& o) { return o ? o->GetComponent<Collider2D>() : nullptr; }
}  // namespace

void PizzaMakingScript::Describe(Fields& f) {
  DescribeRecipe(f);
  f.Field("plate", plate);
  f.Field("cookedPizzaPlate", cookedPizzaPlate);
  f.Field("oven", oven);
  f.Field("ovenCollider", ovenCollider);
  f.Field("doorOpen", doorOpen);
  f.Field("doorClose", doorClose);
  f.Field("switchObject", switchObject);
  f.Field("lights", lights);
  f.Field("timer", timer);
  f.Field("maxMinute", maxMinute);
  f.Field("timerSpeed", timerSpeed);
  f.Field("doorOpenSound", doorOpenSound);
  f.Field("doorCloseSound", doorCloseSound);
  f.Field("ovenSound", ovenSound);
  f.Field("timerDing", timerDing);
  f.Field("steamPS", steamPS);
}

// The hint for where to drop the plate is the oven's fourth child; null if the oven has fewer.
GameObject* PizzaMakingScript::DropHint() const { return oven && oven->childCount() > 3 ? oven->GetChild(3) : nullptr; }

// With every step flag false, only the layering branch of OnTouchBegin can act.
void PizzaMakingScript::InitializeGame() {
  tapSwitch = finished = stop = openDoor = closeDoor = dragPlate = false;
  baking_ = done_ = false;
  timeCount = kBakeSeconds;
  minute = maxMinute;
  ShowNextHint();
}

// Held and Up go through although stop is true during a drag; their handlers look at selectedItem
// instead.
void PizzaMakingScript::Update() {
  switch (MinigameFrame::ReadPointer(&location)) {
    case MinigameFrame::Pointer::Down: OnTouchBegin(); break;
    case MinigameFrame::Pointer::Up: OnTouchEnded(); break;
    case MinigameFrame::Pointer::Held: OnTouchMoved(); break;
    case MinigameFrame::Pointer::None: break;
  }
}

// The blocks run in the order of play, and the flags decide which one applies. doorClose is the
// closed door, tapped to open it, and doorOpen is the open one, tapped to close it.
void PizzaMakingScript::OnTouchBegin() {
  if (stop) return;
  if (!structure.empty() && TapRecipe() && structure.empty()) LayersDone();

  if (openDoor && MinigameFrame::Hits(doorClose.get(), location)) {
    SoundManager::Effect(doorOpenSound);
    ShowChild(doorClose, false);
    Show(doorClose, false);
    Show(doorOpen, true);
    SetAnimator(plate, true);
    // finished is true only after the bake, so this second opening of the door ends the dish
    // instead of starting a drag.
    if (finished) {
      openDoor = false;
      stop = true;
      done_ = true;
      TaskComplete();
      return;
    }
    // There is no return here, so a tap that also lies on the plate starts the drag straight away.
    openDoor = false;
    dragPlate = true;
  }
  if (dragPlate && MinigameFrame::Hits(plate.get(), location)) {
    stop = true;
    selectedItem = plate;
    // The animator is switched off and the rotation set to 0, so the plate follows the pointer
    // level and without its animation.
    SetAnimator(plate, false);
    plate->SetLocalRotation(0);
    if (GameObject* hint = DropHint()) hint->SetActive(true);
    SetSortingLayer(plate.get(), GameLayers::kDrag, true);
    // previousPosition is where OnTouchEnded puts the plate back; lastPosition lets OnTouchMoved
    // tell whether it has moved.
    previousPosition = lastPosition = plate->position();
    return;
  }
  if (closeDoor && MinigameFrame::Hits(doorOpen.get(), location)) {
    SoundManager::Effect(doorCloseSound);
    ShowChild(doorOpen, false);
    Show(doorOpen, false);
    Show(doorClose, true);
    ShowChild(switchObject, true);
    tapSwitch = true;
    closeDoor = false;
    // Returning here keeps the same tap from also pressing the switch.
    return;
  }
  if (tapSwitch && MinigameFrame::Hits(switchObject.get(), location)) {
    // From here no step flag is set until the bake has ended, so taps do nothing while the oven
    // runs.
    tapSwitch = false;
    baking_ = true;
    Show(timer, true);
    SoundManager::Effect(ovenSound);
    ShowChild(switchObject, false);
    if (auto* r = switchObject->GetComponent<SpriteRenderer>(); r && !lights.empty()) r->sprite = lights[0];
    // The raw pizza fades out while the cooked one fades in over the same time, so the bake shows
    // as a gradual change.
    if (GameObject* raw = FirstChild(ovenCollider)) FadeSprites(raw, 0);
    if (cookedPizzaPlate) FadeSprites(cookedPizzaPlate.get(), 1);
    if (SoundManager::instance) SoundManager::instance->PlayLoop(ovenSound);
    CallTimer();
  }
}

void PizzaMakingScript::FadeSprites(GameObject* o, float alpha) {
  for (SpriteRenderer* r : o->GetComponentsInChildren<SpriteRenderer>(true)) Tweens::Fade(r, alpha, kBakeLook);
}

// Clears the trays away and brings in plate and oven. The door can be tapped only once the oven
// has arrived; without an oven the sequence stops here.
void PizzaMakingScript::LayersDone() {
  if (DishMakingMainScript* hub = DishMakingMainScript::instance.get()) hub->ExitTray();
  if (plate) Tweens::MoveX(plate.get(), kPlateX, GameManager::gameSpeed);
  if (!oven) return;
  Ref<PizzaMakingScript> self = this;
  Tweens::MoveX(oven.get(), kOvenX, GameManager::gameSpeed).OnComplete([self] {
    if (!self) return;
    self->openDoor = true;
    ShowChild(self->doorClose, true);
  });
}

// Moves the plate with the pointer and hands it to the oven as soon as the two colliders' bounds
// meet; the plate need not be released or fully inside. A plate that has not moved since the last
// call is not tested as a hit.
void PizzaMakingScript::OnTouchMoved() {
  if (!selectedItem) return;
  GameObject* p = selectedItem.get();
  p->SetPosition({location.x, location.y, 0});
  const Vec3 now = p->position();
  const Collider2D* inside = ColliderOf(ovenCollider);
  const Collider2D* box = ColliderOf(selectedItem);
  if (now != lastPosition && p->name == kPlateName && inside && box && Overlap(inside->bounds(), box->bounds())) {
    TakeIntoOven();
    return;
  }
  lastPosition = now;
}

// Clearing selectedItem first ends the drag, so later Held or Up events neither move the plate nor
// send it back. stop stays true until the tween is over.
void PizzaMakingScript::TakeIntoOven() {
  selectedItem = nullptr;
  if (GameObject* hint = DropHint()) hint->SetActive(false);
  Ref<PizzaMakingScript> self = this;
  // It shrinks into the oven to the size of the pizza waiting inside, so nothing jumps on the swap.
  if (GameObject* raw = FirstChild(ovenCollider); raw && plate->lossyScale().x > 0) {
    // Turns the raw pizza's world scale into a local scale for the plate. With a plate of local
    // 0.5 and world 1 and a raw pizza of world 0.6, fit is 0.5 * 0.6 / 1 = 0.3. The test above
    // keeps the divisor from being 0.
    const float fit = plate->localScale().x * raw->lossyScale().x / plate->lossyScale().x;
    Tweens::Scale(plate.get(), fit, GameManager::gameSpeed);
  }
  // On arrival the plate is hidden and the raw pizza inside the oven is shown in its place.
  // dragPlate is cleared so the plate cannot be picked up again, and closeDoor opens the next
  // step.
  Tweens::Move(plate.get(), ovenCollider->position(), GameManager::gameSpeed).OnComplete([self] {
    if (!self) return;
    self->closeDoor = true;
    self->dragPlate = false;
    Show(self->plate, false);
    ShowChild(self->ovenCollider, true);
    ShowChild(self->doorOpen, true);
    self->stop = false;
  });
}

// Released before reaching the oven, the plate goes back to where it was picked up. dragPlate is
// still true, so it can be tried again.
void PizzaMakingScript::OnTouchEnded() {
  if (!selectedItem) return;
  GameObject* p = selectedItem.get();
  p->SetPosition(previousPosition);
  SetSortingLayer(p, GameLayers::kDefault, true);
  SetAnimator(selectedItem, true);
  if (GameObject* hint = DropHint()) hint->SetActive(false);
  selectedItem = nullptr;
  stop = false;
}

// ---- the bake countdown: minutes, then seconds counted down from 15

std::string PizzaMakingScript::TimerText() const { return MinigameFrame::Label(timer.get()); }

// Shows the starting time before the first wait: a minute of 1 reads "1:00", a minute of 0 reads
// "0:15" with a 15 second count.
void PizzaMakingScript::CallTimer() {
  MinigameFrame::SetLabel(timer.get(), minute > 0 ? std::to_string(minute) + ":00"
                                                  : std::to_string(minute) + ":" + std::to_string(timeCount));
  Scheduler::StartRoutine(this, Countdown());
}

// Each step waits timerSpeed and takes one off. From "1:00" the first step goes to "0:14", since
// the minute drops while timeCount starts from kBakeSeconds, and the bake ends at "0:00". From
// "2:00" it goes to "1:14", down to "1:00", then "0:59" and on to "0:00".
Routine PizzaMakingScript::Countdown() {
  co_await WaitForSecondsRealtime{timerSpeed};
  if (minute > 0) --minute;
  --timeCount;
  MinigameFrame::SetLabel(timer.get(), std::to_string(minute) + ":" + std::to_string(timeCount));
  for (;;) {
    co_await WaitForSecondsRealtime{timerSpeed};
    --timeCount;
    const std::string head = std::to_string(minute) + ":";
    if (timeCount >= 10) {
      MinigameFrame::SetLabel(timer.get(), head + std::to_string(timeCount));
      continue;
    }
    // Below 10 a zero is put in front, so 9 reads "0:09".
    MinigameFrame::SetLabel(timer.get(), head + "0" + std::to_string(timeCount));
    if (timeCount > 0) continue;
    if (minute == 0) break;
    // 60 and not 59, because the loop takes one off before the next label is set.
    timeCount = 60;
    --minute;
  }
  BakeEnded();
}

// Sound and switch light change at once; the rest waits for the delay. Setting openDoor and
// finished together makes the next tap on the door complete the dish.
void PizzaMakingScript::BakeEnded() {
  if (SoundManager::instance) SoundManager::instance->StopLoop();
  SoundManager::Effect(timerDing);
  if (auto* r = switchObject ? switchObject->GetComponent<SpriteRenderer>() : nullptr; r && lights.size() > 1)
    r->sprite = lights[1];
  Ref<PizzaMakingScript> self = this;
  Scheduler::After(1, [self] {
    if (!self) return;
    self->baking_ = false;
    self->openDoor = true;
    ShowChild(self->doorClose, true);
    Show(self->timer, false);
    if (self->steamPS) self->steamPS->Play();
    self->finished = true;
    self->stop = false;
  });
}

// The order of the tests matters because flags overlap: dragPlate is still true during a drag, and
// openDoor is true along with finished after the bake. OvenArriving is what remains when no flag
// is set, as while the oven slides in.
PizzaMakingScript::Step PizzaMakingScript::step() const {
  if (done_) return Step::Done;
  if (!structure.empty()) return Step::Layering;
  if (selectedItem) return Step::Dragging;
  if (finished) return Step::Baked;
  if (openDoor) return Step::OpenDoor;
  if (dragPlate) return Step::DragPlate;
  if (closeDoor) return Step::CloseDoor;
  if (tapSwitch) return Step::PressSwitch;
  if (baking_) return Step::Baking;
  return Step::OvenArriving;
}

void PizzaMakingScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  CheckRecipe(problems);
  // The name is checked because OnTouchMoved accepts only an object called kPlateName into the
  // oven.
  if (!plate || plate->name != kPlateName || !plate->GetComponent<Collider2D>())
    problems.push_back({"plate", "must be an object named 'plate' with a 2D collider to be dragged"});
  if (!oven || oven->childCount() < 4) problems.push_back({"oven", "missing or without its drop hint as fourth child"});
  if (!ovenCollider || !ovenCollider->GetComponent<Collider2D>() || ovenCollider->childCount() == 0)
    problems.push_back({"ovenCollider", "needs a 2D collider and the raw pizza as its first child"});
  if (!cookedPizzaPlate) problems.push_back({"cookedPizzaPlate", "missing; the bake would show nothing"});
  for (auto [field, o] : {std::pair{"doorOpen", &doorOpen}, std::pair{"doorClose", &doorClose}})
    if (!*o || !(*o)->GetComponent<Collider2D>() || (*o)->childCount() == 0)
      problems.push_back({field, "needs a 2D collider and its hint as first child"});
  if (!switchObject || !switchObject->GetComponent<SpriteRenderer>() || !switchObject->GetComponent<Collider2D>() ||
      switchObject->childCount() == 0)
    problems.push_back({"switchObject", "needs a sprite, a 2D collider and its hint as first child"});
  // lights[0] is shown when the switch is pressed and lights[1] when the bake ends.
  if (lights.size() < 2 || !lights[0] || !lights[1])
    problems.push_back({"lights", "needs the baking and the done picture of the switch"});
  if (!timer || !timer->GetComponentInChildren<Text>(true))
    problems.push_back({"timer", "missing or without a text label for the bake countdown"});
  if (timerSpeed <= 0) problems.push_back({"timerSpeed", "must be above 0 seconds a step"});
  if (maxMinute < 0) problems.push_back({"maxMinute", "cannot be below 0"});
}
