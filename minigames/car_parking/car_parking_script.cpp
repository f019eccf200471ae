/*
 * Runs one round of parking as a chain of callbacks: Start picks a layout and rolls the car in,
 * then the barrier slides, the texts fade in and out, and ShowNextText sets gameStart when none is
 * left. From then on Update turns the controls into dirX, dirY and pressed, and FixedUpdate turns
 * those into forces. InParkingSpot and HitAnotherCar take in what the car touched, and ignore it
 * unless gameStart is set and over_ is clear. A full bar leads to Parked, the last life to
 * GameOver.
 */
#include "minigames/car_parking/car_parking_script.h"

#include <cmath>

#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/ui.h"
#include "platform/virtual_input.h"
#include "play/game_manager.h"
#include "play/names.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
// Degrees in one radian: 90 / kDegrees is about 1.5708.
constexpr float kDegrees = 57.29578f;

// Positive degrees turn counter-clockwise: {1, 0} by 90 gives {0, 1}.
Vec2 Rotated(Vec2 v, float degrees) {
  const float a = degrees / kDegrees, c = std::cos(a), s = std::sin(a);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

void SetButton(const Ref<GameObject>& o, bool interactable, bool shown) {
  if (!o) return;
  if (auto* b = o->GetComponent<Button>()) b->interactable = interactable;
  o->SetActive(shown);
}

// Searches depth first, a child before its own children, and returns the first match. The object
// passed in is not tested itself and must not be null.
GameObject* FirstChildTagged(const GameObject* o, const std::string& tag) {
  for (GameObject* c : o->children()) {
    if (c->tag == tag) return c;
    if (GameObject* deeper = FirstChildTagged(c, tag)) return deeper;
  }
  return nullptr;
}
}  // namespace

CarParkingScript::CarParkingScript() {
  RegisterOperation("OnDown", [this] { OnDown(); });
  RegisterOperation("OnGameComplete", [this] { OnGameComplete(); });
  RegisterOperation("GameoverPopUpButtonPressed(true)", [this] { GameoverPopUpButtonPressed(true); });
  RegisterOperation("GameoverPopUpButtonPressed(false)", [this] { GameoverPopUpButtonPressed(false); });
}

void CarParkingScript::Describe(Fields& f) {
  f.Field("car", car);
  f.Field("carParkingBar", carParkingBar);
  f.Field("maxPitch", maxPitch);
  f.Field("leftButton", leftButton);
  f.Field("rightButton", rightButton);
  f.Field("upButton", upButton);
  f.Field("downButton", downButton);
  f.Field("edgeCollider", edgeCollider);
  f.Field("entry", entry);
  f.Field("maps", maps);
  // The scene's name for this field differs from the member's. LifesField returns the same string,
  // so the two must change together.
  f.Field("lifeObject", lifes);
  f.Field("carHitSound", carHitSound);
  f.Field("carAlarmSound", carAlarmSound);
  f.Field("barrierSound", barrierSound);
  f.Field("endSound", endSound);
  f.Field("endPS", endPS);
  f.Field("text", text);
  f.Field("cheerText", cheerText);
  f.Field("textToShow", textToShow);
  f.Field("cheerTextToShow", cheerTextToShow);
  f.Field("backButton", backButton);
  f.Field("winPopUp", winPopUp);
  f.Field("gameoverPopUp", losePopUp);
  f.Field("parkingOffsetX", parkingOffsetX);
  f.Field("parkingOffsetY", parkingOffsetY);
  f.Field("accelerationPower", accelerationPower);
  f.Field("steeringPower", steeringPower);
}

void CarParkingScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  MinigameFrame::CheckLoaded(problems);
  if (!car || !car->GetComponent<Rigidbody2D>() || !car->GetComponent<Collider2D>() ||
      !car->GetComponent<AudioSource>())
    problems.push_back({"car", "missing, or without a Rigidbody2D, a 2D collider and the motor's AudioSource"});
  if (maps.empty()) problems.push_back({"maps", "no layout listed"});
  for (size_t i = 0; i < maps.size(); ++i) {
    if (!maps[i]) {
      problems.push_back({"maps", "layout " + std::to_string(i) + " is none"});
      continue;
    }
    // The same search as in ShowLayout, so the spot checked is the one played. Its collider must
    // sit on the tagged object itself, because CarHitScript compares the tag of the collider's own
    // object.
    const GameObject* spot = FirstChildTagged(maps[i].get(), Tags::kParkingSpot);
    if (!spot || !spot->GetComponent<Collider2D>())
      problems.push_back({"maps", "'" + maps[i]->Path() + "' has no child tagged \"parkingSpot\" with a trigger"});
  }
  if (!Bar()) problems.push_back({"carParkingBar", "missing or without an Image to fill"});
  const std::pair<const char*, const Ref<GameObject>*> buttons[] = {
      {"leftButton", &leftButton}, {"rightButton", &rightButton}, {"upButton", &upButton}, {"downButton", &downButton}};
  for (const auto& [field, b] : buttons)
    if (!*b || !(*b)->GetComponent<Button>() || !(*b)->GetComponent<VirtualControl>())
      problems.push_back({field, "missing, or without a Button and the VirtualControl it drives"});
}

void CarParkingScript::Awake() { instance = this; }

// The rooms read one finger; a second one left on from here would reach them too.
void CarParkingScript::OnDestroy() {
  // An object destroyed before its Start ran never took the setting over, and leaves it as it is.
  if (multiTouchOwned_) Input::multiTouchEnabled = false;
}

void CarParkingScript::Start() {
  // The room's music plays on under the motor, and two fingers drive at once: one on a pedal,
  // one on the steering.
  FrameStart(/*muteRoomMusic=*/false);
  Input::multiTouchEnabled = true;
  multiTouchOwned_ = true;
  pitch = 1;
  parkingSpot = nullptr;
  gameStart = pressed = callOnce = false;
  over_ = false;
  rb = car ? car->GetComponent<Rigidbody2D>() : nullptr;
  ShowLayout();
  if (Image* bar = Bar()) {
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0;
  }
  if (carParkingBar) carParkingBar->SetActive(false);
  // Shown but dead: they come alive in ShowNextText, together with gameStart.
  SetDrivingButtons(false, true);
  for (auto* b : {&upButton, &downButton})
    if (auto* c = *b ? (*b)->GetComponent<VirtualControl>() : nullptr) {
      Ref<CarParkingScript> self = this;
      c->onPressed.Add(this, [self] {
        if (self) self->OnDown();
      });
    }
  EntrySequence();
}

void CarParkingScript::ShowLayout() {
  for (auto& m : maps)
    if (m) m->SetActive(false);
  if (maps.empty()) return;
  const int n = static_cast<int>(maps.size());
  // The index is checked against this scene's list: with 3 layouts a remembered 2 is used again,
  // while -1 or 3 falls through to a draw. Both branches clear the flag, so one retry repeats the
  // layout once.
  if (GameManager::sceneRepeated && GameManager::mapSelected >= 0 && GameManager::mapSelected < n) {
    GameManager::sceneRepeated = false;
    layout_ = GameManager::mapSelected;
  } else {
    GameManager::sceneRepeated = false;
    layout_ = Random::Range(0, n);
    GameManager::mapSelected = layout_;
  }
  GameObject* shown = maps[static_cast<size_t>(layout_)].get();
  if (!shown) return;
  shown->SetActive(true);
  parkingSpot = FirstChildTagged(shown, Tags::kParkingSpot);
  if (!parkingSpot) {
    Warn(this, "the layout '" + shown->Path() + "' has no parking spot; the car cannot park");
    return;
  }
  const Vec3 at = parkingSpot->position();
  // The window is worked out once, in world coordinates, so the layout must not move afterwards. A
  // spot at x 4 with an offset of 0.5 gives 3.5 to 4.5.
  minXOfPS = at.x - parkingOffsetX;
  maxXOfPS = at.x + parkingOffsetX;
  minYOfPS = at.y - parkingOffsetY;
  maxYOfPS = at.y + parkingOffsetY;
}

AudioSource* CarParkingScript::Motor() const { return car ? car->GetComponent<AudioSource>() : nullptr; }

// The fill is the front-most image of the bar: a track may be drawn behind it.
Image* CarParkingScript::Bar() const {
  if (!carParkingBar) return nullptr;
  // Passing true asks for inactive children too: the bar is hidden whenever it is not filling, and
  // ResetBar and InParkingSpot still need its image then.
  std::vector<Image*> images = carParkingBar->GetComponentsInChildren<Image>(true);
  return images.empty() ? nullptr : images.back();
}

void CarParkingScript::SetDrivingButtons(bool interactable, bool shown) {
  for (auto* b : {&leftButton, &rightButton, &upButton, &downButton}) SetButton(*b, interactable, shown);
}

// ---- the way in

void CarParkingScript::EntrySequence() {
  // Without a car the chain never starts, so gameStart stays false and the buttons stay dead.
  if (!car) return;
  // One length for the roll, the rise in pitch and the barrier, so the motor reaches 1.5 just as
  // the car arrives. gameSpeed is added to a duration: 1 gives 2.5 seconds, and a larger value is
  // slower.
  const float roll = GameManager::gameSpeed + 1.5f;
  if (AudioSource* motor = Motor()) {
    motor->Play();
    Tweens::Pitch(motor, 1.5f, roll);
  }
  const Vec3 from = car->position();
  Ref<CarParkingScript> self = this;
  Tweens::Move(car.get(), {kArrivalX, from.y, 0}, roll).OnComplete([self, roll] {
    if (!self) return;
    if (AudioSource* motor = self->Motor()) {
      motor->SetPitch(1);
      motor->Play();
    }
    if (self->edgeCollider) self->edgeCollider->SetActive(true);
    if (SoundManager::instance) SoundManager::instance->PlayLoop(self->barrierSound);
    auto opened = [self] {
      if (!self) return;
      if (SoundManager::instance) SoundManager::instance->StopLoop();
      self->ShowNextText();
    };
    // With no barrier to slide, the next step is called directly, or the round would never begin.
    if (!self->entry) {
      opened();
      return;
    }
    const Vec3 at = self->entry->localPosition();
    Tweens::LocalMove(self->entry.get(), {at.x, -1, 0}, roll).OnComplete(opened);
  });
}

// Each call uses up one text and comes back through ChangeText. Two texts take two rounds of fade
// in, wait and fade out, and the third call finds the list empty and starts the driving. A missing
// label skips whatever texts are left.
void CarParkingScript::ShowNextText() {
  Text* label = text ? text->GetComponentInChildren<Text>(true) : nullptr;
  if (textToShow.empty() || !label) {
    textToShow.clear();
    if (over_) return;  // the child left while the words were up
    SetDrivingButtons(true, true);
    gameStart = true;
    return;
  }
  label->text = textToShow.front();
  textToShow.erase(textToShow.begin());
  Ref<CarParkingScript> self = this;
  Tweens::Fade(label, 1, GameManager::gameSpeed + 0.5f).OnComplete([self] {
    if (self) self->ChangeText();
  });
}

void CarParkingScript::ChangeText() {
  Ref<CarParkingScript> self = this;
  Scheduler::After(2, [self] {
    if (!self) return;
    Text* label = self->text ? self->text->GetComponentInChildren<Text>(true) : nullptr;
    // The label may have gone during the wait. ShowNextText then finds none either and starts the
    // driving.
    if (!label) {
      self->ShowNextText();
      return;
    }
    Tweens::Fade(label, 0, GameManager::gameSpeed + 0.5f).OnComplete([self] {
      if (self) self->ShowNextText();
    });
  });
}

// ---- driving

void CarParkingScript::OnDown() {
  if (SoundManager::instance) SoundManager::Effect(SoundManager::instance->buttonClick);
}

void CarParkingScript::Update() {
  HandleBackKey();
  if (!gameStart) return;
  dirY = VirtualInput::GetAxis(kSteering);
  struct Pedal {
    const char* name;
    float dir;
  };
  // Backward is handled first, so if both pedals go down in one frame, forward has the last word
  // and dirX ends at 1.
  for (const Pedal p : {Pedal{kBackwardPedal, -1}, Pedal{kForwardPedal, 1}}) {
    if (VirtualInput::GetButtonDown(p.name)) {
      dirX = p.dir;
      pressed = true;
      OnDown();
    } else if (VirtualInput::GetButtonUp(p.name)) {
      // With both pedals down, letting go of one leaves the car on the other.
      const char* other = p.dir < 0 ? kForwardPedal : kBackwardPedal;
      // Holding forward, then pressing backward sets dirX to -1; letting go of backward sets it to
      // 1 again, and pressed stays true throughout.
      if (VirtualInput::GetButton(other)) {
        dirX = -p.dir;
        continue;
      }
      if (SoundManager::instance) SoundManager::instance->StopLoop();
      pressed = false;
    }
  }
}

void CarParkingScript::FixedUpdate() {
  if (!gameStart || !rb || !car) return;
  if (pressed) {
    steeringAmount = dirY;
    speed = dirX * accelerationPower;
    const Vec2 v = rb->velocity();
    const float vLen = v.Length();
    const Vec2 forward = Rotated({1, 0}, car->rotation());
    // The sign of the velocity along the nose: heading 90 gives forward {0, 1}, so a velocity of
    // {0, -2} yields -2 and direction -1. A car at rest counts as rolling forward.
    direction = v.x * forward.x + v.y * forward.y < 0 ? -1.0f : 1.0f;
    // Speed is a factor, so a standing car does not turn: power 5, steering 1 and speed 0.2 give 1
    // degree. This is applied per physics step with no time factor, so another step length changes
    // the handling. It comes before the pushes, which use the new heading.
    car->SetRotation(car->rotation() + steeringPower * steeringAmount * vLen * direction);
    // Both pushes are given in the car's own frame, as the car feels them.
    const float heading = car->rotation();
    const Vec2 nose = Rotated({1, 0}, heading);
    rb->AddForce(Rotated({speed, 0}, heading));
    rb->AddForce(Rotated(nose * (-vLen * steeringAmount / 2), heading));
    // From 1 to the default maxPitch of 2 takes about a hundred physics steps; letting go of the
    // pedal drops it to 1 at once.
    if (pitch < maxPitch) pitch += 0.01f;
  } else {
    pitch = 1;
  }
  if (AudioSource* motor = Motor()) motor->SetPitch(pitch);
  // The bay's trigger says when the car is on it; a car that slips out of the window without
  // leaving the trigger must still empty the bar.
  if (callOnce) InParkingSpot();
}

// ---- the bay

void CarParkingScript::InParkingSpot() {
  if (!gameStart || over_ || !car) return;
  const Vec3 p = car->position();
  // Only the car's position is compared, not its outline, and the edges count as inside.
  const bool inside = p.x >= minXOfPS && p.x <= maxXOfPS && p.y >= minYOfPS && p.y <= maxYOfPS;
  Image* bar = Bar();
  if (!inside) {
    if (callOnce) ResetBar();
    return;
  }
  // The trigger calls in again and again while the car stands on it; callOnce keeps a second fill
  // from starting over the first. An image found by Bar also means carParkingBar is set, so it is
  // used unchecked below.
  if (callOnce || !bar) return;
  callOnce = true;
  carParkingBar->SetActive(true);
  Ref<CarParkingScript> self = this;
  // The car has to stay in the window for the whole fill, 5.5 seconds at gameSpeed 1; its own
  // speed is not looked at. The tween is kept so that ResetBar can stop it.
  barFill_ = Tweens::Fill(bar, 1, GameManager::gameSpeed + 4.5f).SetEase(Ease::Linear).OnComplete([self] {
    if (self) self->Parked();
  });
}

void CarParkingScript::ResetBar() {
  // The fill is stopped before the amount is cleared, or it would go on writing to the bar and end
  // in Parked.
  barFill_.Pause();
  barFill_.Kill();
  if (carParkingBar) carParkingBar->SetActive(false);
  if (Image* bar = Bar()) bar->fillAmount = 0;
  callOnce = false;
}

void CarParkingScript::Parked() {
  if (over_) return;
  over_ = true;
  if (carParkingBar) carParkingBar->SetActive(false);
  StopDriving();
  TaskComplete();
  Invoke("OnGameComplete", 1);
}

// Shared by winning and losing. Clearing gameStart makes FixedUpdate return early, so the car gets
// no more pushes, but the velocity it has is left alone.
void CarParkingScript::StopDriving() {
  gameStart = false;
  pressed = false;
  if (Button* b = backButton ? backButton->GetComponent<Button>() : nullptr) b->interactable = false;
  if (backButton) backButton->SetActive(false);
  SetDrivingButtons(false, false);
  if (SoundManager::instance) SoundManager::instance->StopLoop();
}

void CarParkingScript::OnGameComplete() {
  StopAllCoroutines();
  // After a win the motor sounds on at its last pitch until here; a loss stops it at once in
  // HitAnotherCar.
  if (AudioSource* motor = Motor()) motor->Stop();
  RaiseCompletionFlags();
  ShowBackButton(false);
  Vibrate();
  RunCheerSequence();
}

// ---- knocks

void CarParkingScript::HitAnotherCar() {
  // Knocks while rolling in, after parking or after the last life are not the child's doing.
  if (!gameStart || over_ || lifes.empty()) return;
  // The length of the list is the life count, so an empty entry still costs a life. With three
  // entries the first two knocks return below, and the third ends the game.
  GameObject* life = lifes.front().get();
  lifes.erase(lifes.begin());
  if (life) {
    // If the life has a child, only that shrinks and the parent keeps its size.
    GameObject* picture = life->childCount() > 0 ? life->GetChild(0) : life;
    Tweens::Scale(picture, 0, GameManager::gameSpeed);
  }
  SoundManager::Effect(carHitSound);
  if (!lifes.empty()) return;

  over_ = true;
  if (AudioSource* motor = Motor()) motor->Stop();
  SoundManager::Effect(carAlarmSound);
  StopDriving();
  if (Collider2D* c = car ? car->GetComponent<Collider2D>() : nullptr) {
    c->SetEnabled(false);
    c->isTrigger = false;
  }
  // The last knock can come while the bar fills. Parked would return early because of over_, and
  // the bar would be left showing.
  ResetBar();
  GameOver();
}

void CarParkingScript::GameOver() { Scheduler::StartRoutine(this, GameOverAfterAWhile()); }

Routine CarParkingScript::GameOverAfterAWhile() {
  co_await WaitForSeconds{2};
  Vibrate();
  ReportFailed();
  ShowPopUp(losePopUp.get());
}

void CarParkingScript::GameoverPopUpButtonPressed(bool pressedRetry) {
  // The same layout comes back, so the child tries again the bay that beat them.
  if (pressedRetry) GameManager::sceneRepeated = true;
  PopUpButtonPressed(pressedRetry);
}

// This can come during the way in, when gameStart is still false; over_ is then what stops
// ShowNextText from switching the driving on later.
void CarParkingScript::StopPlay() {
  over_ = true;
  if (AudioSource* motor = Motor()) motor->Stop();
  gameStart = false;
  pressed = false;
  ResetBar();
  if (SoundManager::instance) SoundManager::instance->StopLoop();
}
