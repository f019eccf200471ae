/*
 * Runs the game frame by frame and holds the process-wide state behind scenes, system services and
 * the component registry. Each frame advances the clock, delivers input, runs fixed steps and then
 * updates, and finally applies a requested scene change, collects garbage and draws. LoadScene
 * therefore only records a name, and the registered builder fills the scene near the end of the
 * frame. Much of the state lives in function-local statics that outlive an engine, so the
 * constructor resets what must not leak into the next one.
 */
#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scheduler.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/virtual_input.h"

namespace sp {
namespace {

// Not owned; the engine constructed last.
Engine* g_current = nullptr;

// The builder, the check and the listeners survive a new Engine; its constructor clears only the
// pending request and the active name.
struct SceneState {
  SceneManager::Builder builder;
  std::function<bool(const std::string&)> canLoad;
  std::string pending;
  bool hasPending = false;
  std::string active;
  Event<const std::string&> loaded;
};
SceneState& SS() {
  static SceneState s;
  return s;
}

struct SystemState {
  std::string dataPath = ".";
  bool reachable = true;
  bool quit = false;
  bool awake = false;
  std::function<void(const std::string&)> openUrl;
  std::function<void()> vibrate;
  Event<System::Leaving> leaving;
};
SystemState& Sys() {
  static SystemState s;
  return s;
}

// The collider a press landed on is told of the press, and the same one of the release even when
// the finger slid off it, so a tap-driven prop never misses the release that frees the camera. The frontmost object (by its sprites' drawing order) wins.
struct PressState {
  Ref<GameObject> pressed;
};
PressState& Press() {
  static PressState p;
  return p;
}

// Layer index 2 with order 5 gives 2000005, so the layer decides first as long as orders stay well
// below a million. An object without sprites gets the very low starting value and ranks behind
// those with them.
long DrawKey(const GameObject* o) {
  long best = -1000000000L;
  for (auto* r : o->GetComponentsInChildren<SpriteRenderer>(false))
    best = std::max(best, SortingLayers::Index(r->sortingLayerName) * 1000000L + r->sortingOrder);
  return best;
}

void DispatchColliderPresses() {
  Camera* cam = Camera::main();
  if (!cam) return;
  if (Input::GetMouseButtonDown(0)) {
    Vec3 w = cam->ScreenToWorldPoint(Input::mousePosition());
    GameObject* best = nullptr;
    long bestKey = 0;
    for (Collider2D* c : Physics2D::OverlapPointAll(w.xy(), kAllLayers)) {
      GameObject* o = c->gameObject();
      long k = DrawKey(o);
      // The first candidate is taken whatever its key; on a tie the earlier one stays.
      if (!best || k > bestKey) { best = o; bestKey = k; }
    }
    // Also stored when nothing was hit, so a press on empty space leaves no old object to receive
    // the release.
    Press().pressed = best;
    if (best) {
      Ref<GameObject> keep(best);
      auto comps = best->GetComponents<Component>();
      // A handler may destroy other components, so references are collected first and each is
      // tested just before its call.
      std::vector<Ref<Component>> refs(comps.begin(), comps.end());
      for (auto& r : refs)
        if (r && r->isActiveAndEnabled()) r->OnColliderPressed();
    }
  } else if (Input::GetMouseButtonUp(0)) {
    Ref<GameObject> o = Press().pressed;
    // Cleared before the handlers run, so one press gets at most one release.
    Press().pressed = nullptr;
    if (o) {
      auto comps = o->GetComponents<Component>();
      std::vector<Ref<Component>> refs(comps.begin(), comps.end());
      for (auto& r : refs)
        if (r && r->isActiveAndEnabled()) r->OnColliderReleased();
    }
  }
}

}  // namespace

Engine::Engine() {
  if (g_current) Log("Engine: a second engine replaces the first");
  g_current = this;
  Scheduler::Reset();
  Tweens::KillAll();
  InputFeed::Reset();
  EventSystem::Reset();
  VirtualInput::Reset();
  Press().pressed = nullptr;
  TimeState& t = Time::state();
  // Time and frame count start again from their defaults.
  t = TimeState{};
  scene_ = std::make_unique<Scene>();
  physics_ = std::make_unique<PhysicsWorld>();
  PhysicsWorld::SetCurrent(physics_.get());
  SS().hasPending = false;
  SS().active.clear();
}

Engine::~Engine() {
  // The scene goes first, while the physics world and scheduler still exist for components being
  // destroyed. Whatever those leave behind in the scheduler or tweens is dropped next.
  scene_.reset();
  Scheduler::Reset();
  Tweens::KillAll();
  Tweens::Update(0, 0);
  if (PhysicsWorld::Current() == physics_.get()) PhysicsWorld::SetCurrent(nullptr);
  physics_.reset();
  // A newer engine may have taken over; its pointer must stay.
  if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

void Engine::Frame(float dt) {
  TimeState& t = Time::state();
  // After a 2 second stall the game moves on by only 0.25 seconds, and a negative step counts as
  // 0. The unscaled clock uses the limited value too.
  dt = std::clamp(dt, 0.0f, 0.25f);
  t.unscaledDeltaTime = dt;
  t.deltaTime = dt * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += dt;
  ++t.frameCount;

  // Input comes before the component passes, so updates already see this frame's presses.
  InputFeed::BeginFrame();
  EventSystem::Process();
  VirtualInput::Process();
  DispatchColliderPresses();
  scene_->RunStarts();

  fixedAccum_ += t.deltaTime;
  int steps = 0;
  // Physics moves in equal steps whatever the frame rate. With a fixed step of 0.02, a 0.05 frame
  // runs two and carries 0.01 over; a time scale of 0 adds nothing, so physics pauses.
  while (fixedAccum_ >= t.fixedDeltaTime && steps < 8) {
    scene_->RunFixedUpdates();
    physics_->Step(t.fixedDeltaTime);
    fixedAccum_ -= t.fixedDeltaTime;
    ++steps;
  }
  if (steps == 8) fixedAccum_ = 0;  // a long stall must not snowball into more steps

  scene_->RunUpdates();
  Scheduler::Tick();
  // Tweens move before the late updates, which therefore see the final positions of the frame.
  Tweens::Update(t.deltaTime, dt);
  scene_->RunLateUpdates();
  AudioBackend::Current().Update();
  // Waits until the update passes are over, so no component loses its scene in the middle of one.
  ApplySceneChange();
  scene_->CollectGarbage();
  if (renderer_) renderer_->Draw(*scene_);
}

int Engine::RunFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) Frame(dt);
  return n;
}

int Engine::RunSeconds(float seconds, float dt) {
  // The small tolerance absorbs rounding: a quotient of 10.00001 gives 10 frames, not 11, while
  // 10.5 still gives 11. dt must be above zero.
  int n = static_cast<int>(std::ceil(seconds / dt - 1e-4f));
  return RunFrames(n, dt);
}

void Engine::ApplySceneChange() {
  SceneState& s = SS();
  if (!s.hasPending) return;
  // Cleared, and the name copied, before building: a LoadScene call made by the builder is then a
  // new request, applied at the end of the next frame.
  s.hasPending = false;
  std::string name = s.pending;
  scene_->Clear();
  scene_->CollectGarbage();
  Scheduler::Reset();
  // Tweens of destroyed objects die with them; persistent objects keep theirs.
  // The scene being built is the active one already: what wakes in it asks for its own name.
  const std::string previous = s.active;
  s.active = name;
  if (!s.builder || !s.builder(*scene_, name)) {
    s.active = previous;
    Log("SceneManager: could not build scene '" + name + "'");
    return;
  }
  scene_->name = name;
  // Raised last, so listeners find the new scene built and named.
  s.loaded.Invoke(name);
}

void SceneManager::SetBuilder(Builder b) { SS().builder = std::move(b); }
void SceneManager::SetCanLoad(std::function<bool(const std::string&)> fn) { SS().canLoad = std::move(fn); }
bool SceneManager::CanLoad(const std::string& name) {
  if (SS().canLoad) return SS().canLoad(name);
  // Without a check function any name is accepted once a builder is set; a name it cannot build
  // then shows up only in the log.
  return static_cast<bool>(SS().builder);
}
bool SceneManager::LoadScene(const std::string& name) {
  if (!CanLoad(name)) {
    Log("SceneManager: no scene named '" + name + "'; staying in '" + SS().active + "'");
    return false;
  }
  // A second request in the same frame replaces the first. True means accepted, not yet loaded.
  SS().pending = name;
  SS().hasPending = true;
  return true;
}
const std::string& SceneManager::activeSceneName() { return SS().active; }
Event<const std::string&>& SceneManager::sceneLoaded() { return SS().loaded; }

bool System::networkReachable() { return Sys().reachable; }
void System::SetNetworkReachable(bool on) { Sys().reachable = on; }
void System::OpenURL(const std::string& url) {
  if (Sys().openUrl) Sys().openUrl(url);
  else Log("Open URL: " + url + " (no handler on this system)");
}
void System::SetOpenUrlHandler(std::function<void(const std::string&)> fn) { Sys().openUrl = std::move(fn); }
// Only raises a flag for quitRequested; Frame does not look at it.
void System::Quit() { Sys().quit = true; }
Event<System::Leaving>& System::aboutToLeave() { return Sys().leaving; }
void System::AnnounceLeaving(Leaving why) {
  Log(why == Leaving::Closing ? "App: closing" : "App: going to the background");
  Sys().leaving.Invoke(why);
}
bool System::quitRequested() { return Sys().quit; }
void System::Vibrate() { if (Sys().vibrate) Sys().vibrate(); }
void System::SetVibrateHandler(std::function<void()> fn) { Sys().vibrate = std::move(fn); }
void System::SetKeepScreenAwake(bool on) { Sys().awake = on; }
const std::string& System::persistentDataPath() { return Sys().dataPath; }
// With an empty folder, a path joined with "/" would start at the file system root.
void System::SetPersistentDataPath(const std::string& dir) { Sys().dataPath = dir.empty() ? "." : dir; }
// The data path, handlers and listeners are kept.
void System::Reset() {
  Sys().quit = false;
  Sys().reachable = true;
}

namespace {
// Created on first use, so registration works even during static initialisation.
std::map<std::string, ComponentRegistry::Factory>& Reg() {
  static std::map<std::string, ComponentRegistry::Factory> r;
  return r;
}
}  // namespace

void ComponentRegistry::Register(const std::string& type, Factory f) { Reg()[type] = f; }
std::unique_ptr<Component> ComponentRegistry::Create(const std::string& type) {
  auto it = Reg().find(type);
  return it == Reg().end() ? nullptr : it->second();
}
bool ComponentRegistry::Known(const std::string& type) { return Reg().count(type) != 0; }
// Names come out sorted, in the map's key order.
std::vector<std::string> ComponentRegistry::Types() {
  std::vector<std::string> out;
  for (auto& [k, v] : Reg()) out.push_back(k);
  return out;
}

}  // namespace sp
