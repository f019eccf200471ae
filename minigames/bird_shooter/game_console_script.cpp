/*
 * Runs a shooting game in which a cannon is turned and fired with on-screen buttons at birds
 * flying towards a box. The first press of the action button starts the clock and the birds; later
 * presses fire. Birds come from a loop between Update and AddNextCloud: the flag instantiateCloud_
 * makes Update spawn one and start a wait, and the wait sets the flag again. The game ends through
 * UpdateScore, TimeUp or BackButtonPressed, which each set gameFinish_, release the buttons and
 * stop the routines. A lost game can then be restarted by reopening the scene.
 */
#include "minigames/bird_shooter/game_console_script.h"

#include <algorithm>
#include <cmath>

#include "ads_analytics/analytics_reporter.h"
#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/instantiate.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
// A console button sinks a little under the finger, as a real one would.
constexpr float kPressedScale = 0.9f;
constexpr float kShotLife = 5;
constexpr float kReloadSeconds = 0.5f;
// Pi / 180, which turns degrees into radians: 90 becomes about 1.5708.
constexpr float kRadians = 0.017453292f;

// Steps along the straight line without passing the target: from (0, 0) towards (3, 4) the
// distance is 5, so a step of 1 gives (0.6, 0.8). The len == 0 test rules out a division by zero
// whatever the step is.
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
  Vec3 d = to - from;
  float len = d.Length();
  return len <= maxStep || len == 0 ? to : from + d * (maxStep / len);
}
}  // namespace

// The argument is part of the operation's name, so the two answers of the pop-up are bound as two
// separate operations.
GameConsoleScript::GameConsoleScript() {
  RegisterOperation("GameoverPopUpButtonPressed(true)", [this] { GameoverPopUpButtonPressed(true); });
  RegisterOperation("GameoverPopUpButtonPressed(false)", [this] { GameoverPopUpButtonPressed(false); });
}

void GameConsoleScript::Describe(Fields& f) {
  f.Field("leftButton", leftButton);
  f.Field("rightButton", rightButton);
  f.Field("actionButton", actionButton);
  f.Field("cannon", cannon);
  f.Field("cannonBall", cannonBall);
  f.Field("scoreText", scoreText);
  f.Field("timer", timer);
  f.Field("cannonBallSpeed", cannonBallSpeed);
  f.Field("maxMinute", maxMinute);
  f.Field("maxScore", maxScore);
  f.Field("clouds", clouds);
  f.Field("cloudsToInstantiate", cloudsToInstantiate);
  f.Field("maxDelay", maxDelay);
  f.Field("minDelay", minDelay);
  f.Field("maxY", maxY);
  f.Field("minY", minY);
  f.Field("box", box);
  f.Field("speed", speed);
  f.Field("scaleOfCloud", scaleOfCloud);
  f.Field("uIClickSound", uIClickSound);
  f.Field("gameoverSound", gameoverSound);
  f.Field("fireSound", fireSound);
  f.Field("clickSound", clickSound);
  f.Field("endSound", endSound);
  f.Field("endPS", endPS);
  f.Field("cheerText", cheerText);
  f.Field("cheerTextToShow", cheerTextToShow);
  f.Field("backButton", backButton);
  f.Field("startingText", startingText);
  f.Field("winPopUp", winPopUp);
  // Scene files call it gameoverPopUp, but it fills losePopUp, the member the rest of this code
  // uses.
  f.Field("gameoverPopUp", losePopUp);
  f.Field("timerSpeed", timerSpeed);
}

// Shows the state of the running game, as opposed to the scene settings listed in Describe.
void GameConsoleScript::DumpState(Fields& f) {
  f.Field("score", score_);
  f.Field("rotateValue", rotateValue_);
  f.Field("gameStart", gameStart_);
  f.Field("gameFinish", gameFinish_);
  f.Field("gameover", gameover_);
}

void GameConsoleScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  auto needsCollider = [&](const char* field, const Ref<GameObject>& o) {
    if (!o || !o->GetComponent<Collider2D>())
      problems.push_back({field, "missing or without a 2D collider; the finger could never press it"});
  };
  needsCollider("leftButton", leftButton);
  needsCollider("rightButton", rightButton);
  needsCollider("actionButton", actionButton);
  if (!cannon) problems.push_back({"cannon", "missing"});
  if (!cannonBall || !cannonBall->GetComponent<Rigidbody2D>())
    problems.push_back({"cannonBall", "missing or without a 2D rigid body to fly with"});
  if (!box) problems.push_back({"box", "missing; the birds would have nowhere to fly"});
  if (cloudsToInstantiate.empty()) problems.push_back({"cloudsToInstantiate", "no bird to send"});
  for (size_t i = 0; i < cloudsToInstantiate.size(); ++i)
    if (!cloudsToInstantiate[i]) problems.push_back({"cloudsToInstantiate", "bird " + std::to_string(i) + " is none"});
  // UpdateScore tests for exactly maxScore, so the goal must be a multiple of the points per bird.
  // At 10 points a goal of 95 would be skipped between 90 and 100, and the game could not be won.
  if (maxScore <= 0 || maxScore % kPointsPerBird != 0)
    problems.push_back({"maxScore", std::to_string(maxScore) + " cannot be reached 10 points a bird"});
  if (maxMinute < 1) problems.push_back({"maxMinute", "the clock needs at least one minute"});
  if (minDelay > maxDelay) problems.push_back({"minDelay", "is above maxDelay"});
  if (minY > maxY) problems.push_back({"minY", "is above maxY"});
  if (!(scoreText && scoreText->GetComponentInChildren<Text>(true)))
    problems.push_back({"scoreText", "missing or without a text label"});
  if (!(timer && timer->GetComponentInChildren<Text>(true))) problems.push_back({"timer", "missing or without a text label"});
  if (!(backButton && backButton->GetComponent<Button>())) problems.push_back({"backButton", "missing or without a button"});
  // The pop-ups are laid out as every minigame's are.
  std::vector<SceneProblem> popUps;
  // The frame's check runs into a separate list so that only its findings on the two pop-ups are
  // kept; the rest are dropped. Wrapping the names in std::string makes the comparison one of
  // text, not of pointers.
  MinigameFrame::CheckLoaded(popUps);
  for (auto& p : popUps)
    if (p.field == std::string("winPopUp") || p.field == std::string("gameoverPopUp")) problems.push_back(p);
}

void GameConsoleScript::Awake() { instance = this; }

void GameConsoleScript::OnDestroy() {
  // Clears the pointer only while it is still this object's, so a console that woke in the
  // meantime keeps its place.
  if (instance.get() == this) instance = nullptr;
}

void GameConsoleScript::Start() {
  stopShoot_ = gameFinish_ = gameover_ = false;
  score_ = 0;
  rotateValue_ = 0;
  SetLabel(scoreText.get(), "0/" + std::to_string(maxScore));
  CallTimer();
  // Nothing flies until StartGame sets both flags.
  gameStart_ = instantiateCloud_ = false;
  if (startingText) startingText->SetActive(true);
  AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::GameScene, " Bird Shooter ");
}

void GameConsoleScript::Update() {
  HandleBackKey();
  // Only the reading of the finger stops here. The turning further down goes on as long as an
  // arrow flag is set, which is why each ending calls ReleaseButtons.
  if (!GameManager::gamePaused && !gameFinish_) {
    const Pointer p = ReadPointer(&location_);
    if (p == Pointer::Down) OnTouchBegin();
    else if (p == Pointer::Up) OnTouchEnded();
  }
  if (rotateTowardsLeft_ && rotateValue_ < kMaxTurn) {
    // One degree for each frame the arrow is held, up to kMaxTurn. Left is positive, which agrees
    // with the minus sign on the sine in Fire.
    rotateValue_ = std::min(kMaxTurn, rotateValue_ + 1);
    if (cannon) cannon->SetLocalRotation(rotateValue_);
  }
  if (rotateTowardsRight_ && rotateValue_ > -kMaxTurn) {
    rotateValue_ = std::max(-kMaxTurn, rotateValue_ - 1);
    if (cannon) cannon->SetLocalRotation(rotateValue_);
  }
  if (instantiateCloud_) {
    // Cleared before the wait begins, so each setting of the flag gives one bird and one pending
    // AddNextCloud.
    instantiateCloud_ = false;
    SpawnBird();
    Scheduler::StartRoutine(this, AddNextCloud());
  }
  if (box) {
    const Vec3 to = box->position();
    const float step = speed * Time::deltaTime();
    for (auto& bird : clouds)
      if (bird) bird->SetPosition(MoveTowards(bird->position(), to, step));
  }
}

void GameConsoleScript::SpawnBird() {
  // Empty entries are left out before the draw, so each usable kind has the same chance and no
  // empty one can be copied.
  std::vector<GameObject*> kinds;
  for (auto& t : cloudsToInstantiate)
    if (t) kinds.push_back(t.get());
  if (kinds.empty()) return;
  GameObject* kind = kinds[static_cast<size_t>(Random::Range(0, static_cast<int>(kinds.size())))];
  const float y = Random::Range(minY, maxY);
  GameObject* bird = Instantiate(kind);
  // The bird enters at its template's x and a random height between minY and maxY.
  bird->SetPosition({kind->position().x, y, 0});
  bird->SetRotation(0);
  bird->SetLocalScale(scaleOfCloud);
  bird->SetActive(true);
  clouds.push_back(bird);
}

// Only sets the flag and leaves the spawning to Update. Ending the game therefore takes two steps:
// clearing the flag stops a bird already due, and StopAllCoroutines stops a wait still running.
Routine GameConsoleScript::AddNextCloud() {
  co_await WaitForSeconds{Random::Range(minDelay, maxDelay)};
  instantiateCloud_ = true;
}

// At most one button looks pressed: pressing another first gives the old one its full size back.
void GameConsoleScript::PressLook(GameObject* button, bool down) {
  if (pressed_ && pressed_.get() != button) pressed_->SetLocalScale(Vec3::one());
  pressed_ = down ? button : nullptr;
  if (button) button->SetLocalScale(down ? Vec3{kPressedScale, kPressedScale, 1} : Vec3::one());
}

void GameConsoleScript::OnTouchBegin() {
  if (stop_) return;
  auto tap = [] {
    if (SoundManager::instance) SoundManager::Effect(SoundManager::instance->buttonClick);
  };
  if (gameStart_ && Hits(leftButton.get(), location_)) {
    tap();
    rotateTowardsLeft_ = true;
    PressLook(leftButton.get(), true);
  } else if (gameStart_ && Hits(rightButton.get(), location_)) {
    tap();
    rotateTowardsRight_ = true;
    PressLook(rightButton.get(), true);
  } else if (Hits(actionButton.get(), location_) && !stopShoot_) {
    PressLook(actionButton.get(), true);
    // The press that starts the game fires no ball. Before it the arrows do nothing, since their
    // branches need gameStart_.
    if (gameStart_) Fire();
    else StartGame();
  }
}

// Lifting the finger anywhere releases the held button, even if it has slid off it.
void GameConsoleScript::OnTouchEnded() {
  stop_ = false;
  ReleaseButtons();
}

void GameConsoleScript::ReleaseButtons() {
  rotateTowardsLeft_ = rotateTowardsRight_ = false;
  if (pressed_) PressLook(pressed_.get(), false);
}

void GameConsoleScript::StartGame() {
  SoundManager::Effect(fireSound);
  gameStart_ = true;
  if (startingText) startingText->SetActive(false);
  instantiateCloud_ = true;
  // gameStart_ is already set at this point, so the next press of the action button goes to Fire.
  InitiateTimer(/*waitFirst=*/false);
}

void GameConsoleScript::Fire() {
  if (!cannonBall) return;
  // Blocks further shots until ReloadCannon clears it half a second later. The check for a missing
  // cannonBall comes first, so that case does not lock the button.
  stopShoot_ = true;
  SoundManager::Effect(fireSound);
  GameObject* ball = Instantiate(cannonBall.get());
  ball->SetPosition(cannonBall->position());
  ball->SetRotation(cannon ? cannon->rotation() : 0);
  ball->SetActive(true);
  tempCannon_ = ball;
  if (auto* body = ball->GetComponent<Rigidbody2D>()) {
    // At 0 degrees the ball goes straight up, (0, 1); at 30 degrees it leans left, (-0.5, 0.87).
    // The push is divided by the mass, so 10 on a mass of 2 leaves at 5 units a second, and the
    // lower limit of 0.001 avoids dividing by zero.
    const float a = (cannon ? cannon->rotation() : 0) * kRadians;
    // The shot is one push of cannonBallSpeed; given as the velocity it leaves with, it holds even
    // while the new ball is still joining the physics world.
    body->SetVelocity(Vec2{-std::sin(a), std::cos(a)} * (cannonBallSpeed / std::max(body->mass, 0.001f)));
  }
  // A ball that is still there after kShotLife seconds is removed, so missed shots do not pile up.
  Destroy(ball, kShotLife);
  Scheduler::StartRoutine(this, ReloadCannon());
}

// If StopAllCoroutines cuts this wait short, stopShoot_ stays set, which is what an ended game
// needs.
Routine GameConsoleScript::ReloadCannon() {
  co_await WaitForSeconds{kReloadSeconds};
  stopShoot_ = false;
}

void GameConsoleScript::TimeUp() {
  // gameFinish_ also makes UpdateScore return early, so a late hit cannot turn the loss into a
  // win.
  stop_ = stopShoot_ = gameFinish_ = gameover_ = true;
  // The ended game reads the finger no more: an arrow held now would turn the cannon for ever.
  ReleaseButtons();
  instantiateCloud_ = false;
  SoundManager::Effect(gameoverSound);
  HideBirds();
  StopAllCoroutines();
  AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::LevelFailed, " Bird Shooter Failed ");
  ShowPopUp(losePopUp.get());
}

void GameConsoleScript::HideBirds() {
  for (auto& bird : clouds)
    if (bird) bird->SetActive(false);
}

void GameConsoleScript::UpdateScore() {
  // A ball still in the air when the game has ended scores nothing: the label stays at the end.
  if (gameFinish_) return;
  score_ += kPointsPerBird;
  SetLabel(scoreText.get(), std::to_string(score_) + "/" + std::to_string(maxScore));
  // The goal is met by equality, and gameFinish_ set below keeps the win from running twice.
  if (score_ != maxScore || gameover_) return;
  // Comes before RunCheerSequence, so only routines already running are cut and not one the cheer
  // might start.
  StopAllCoroutines();
  gameFinish_ = stop_ = true;
  ReleaseButtons();
  ShowBackButton(false);
  instantiateCloud_ = gameStart_ = false;
  stopShoot_ = true;
  RaiseCompletionFlags();
  TaskComplete();
  RunCheerSequence();
}

void GameConsoleScript::DestroyBird(GameObject* temp) {
  if (!temp) return;
  // Takes the bird out of the list before destroying it and sweeps out empty handles on the way.
  // The erase shifts the elements, so this must not be called from inside a loop over clouds.
  clouds.erase(std::remove_if(clouds.begin(), clouds.end(), [temp](const Ref<GameObject>& b) { return !b || b.get() == temp; }),
               clouds.end());
  Destroy(temp);
}

void GameConsoleScript::TaskComplete() {
  SoundManager::Effect(endSound);
  if (endPS) endPS->Play();
  AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::LevelCompleted,
                                 " Bird Shooter Completed ");
}

void GameConsoleScript::BackButtonPressed() {
  Button* b = backButton ? backButton->GetComponent<Button>() : nullptr;
  // A second press finds the button disabled by the first and does nothing, so the room is left
  // only once.
  if (b && !b->interactable) return;
  SoundManager::Effect(clickSound);
  HideBirds();
  stop_ = gameFinish_ = true;
  ReleaseButtons();
  instantiateCloud_ = false;
  StopAllCoroutines();
  if (b) b->interactable = false;
  if (auto* image = backButton ? backButton->GetComponent<Image>() : nullptr) Tweens::Fade(image, 0, GameManager::gameSpeed);
  GoBack();
}

void GameConsoleScript::GameoverPopUpButtonPressed(bool pressed) {
  SoundManager::Effect(uIClickSound);
  std::vector<Button*> buttons = PopUpButtons(losePopUp.get());
  // Both outer buttons disabled means the question has been answered already, since the loop below
  // disables them all. This keeps a double tap from starting two restarts.
  if (!buttons.empty() && !buttons.front()->interactable && !buttons.back()->interactable) return;
  if (losePopUp) {
    losePopUp->SetActive(false);
    losePopUp->SetLocalScale(Vec3::zero());
  }
  for (Button* button : buttons) button->interactable = false;
  if (!buttons.empty()) {
    // The animator goes off before the scale is set, so that it cannot write its own scale over
    // it.
    if (auto* a = buttons.front()->gameObject()->GetComponent<Animator>()) a->SetEnabled(false);
    buttons.front()->gameObject()->SetLocalScale(Vec3::one());
  }
  // True plays again and false leaves the minigame.
  if (pressed) Scheduler::StartRoutine(this, ResetGame());
  else GoBack();
}

// Waits one second plus gameSpeed before reopening. Score and flags are not reset here, because
// Start sets them when the scene opens again.
Routine GameConsoleScript::ResetGame() {
  co_await WaitForSeconds{1};
  if (losePopUp) Tweens::Scale(losePopUp.get(), 0, GameManager::gameSpeed);
  co_await WaitForSeconds{GameManager::gameSpeed};
  if (cannon) cannon->SetLocalRotation(0);
  ReopenScene();
}
