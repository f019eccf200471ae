#pragma once
// The main loop: one engine per process owns the scene and the services, and runs frames.
#include <functional>
#include <memory>
#include <string>

#include "platform/event.h"
#include "platform/scene.h"

namespace sp {

class PhysicsWorld;
struct Sprite;

// What a frame draws to; the SDL backend provides a window or an off-screen picture.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Draw(const Scene& scene) = 0;
  virtual bool SavePng(const std::string& path) = 0;  // the last drawn frame
  // What the main camera sees (no on-screen controls) as a new sprite of that name; null when the
  // backend cannot draw off screen.
  virtual const Sprite* RenderToSprite(const Scene&, const std::string& /*name*/, int /*width*/, int /*height*/) {
    return nullptr;
  }
};

// Scene builders by name: the scene loader registers the catalogue's files here.
class SceneManager {
 public:
  using Builder = std::function<bool(Scene&, const std::string& name)>;
  static void SetBuilder(Builder b);
  // Deferred to the end of the frame, so every component of the old scene finishes the frame it is
  // in with its objects intact. False when no builder knows it.
  static bool LoadScene(const std::string& name);
  static bool CanLoad(const std::string& name);
  static const std::string& activeSceneName();
  static Event<const std::string&>& sceneLoaded();
  static void SetCanLoad(std::function<bool(const std::string&)> fn);
};

// System services: network reachability, opening an address, quitting, and word that the app is
// about to go away.
class System {
 public:
  // Closing: the window was closed, a stop signal came, the system is ending the app or the game
  // quit itself. Background: the app leaves the screen, and a phone often ends a background app
  // without another word, so this is the last sure moment to keep what the child did.
  enum class Leaving { Closing, Background };
  // Raised on the main loop, once per occasion, before the app stops running frames.
  static Event<Leaving>& aboutToLeave();
  static void AnnounceLeaving(Leaving why);

  static bool networkReachable();
  static void SetNetworkReachable(bool on);
  static void OpenURL(const std::string& url);
  static void SetOpenUrlHandler(std::function<void(const std::string&)> fn);
  static void Quit();
  static bool quitRequested();
  static void Vibrate();
  static void SetVibrateHandler(std::function<void()> fn);
  static void SetKeepScreenAwake(bool on);
  // The application's persistent data folder (room files, preferences, logs).
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(const std::string& dir);
  static void Reset();
};

class Engine {
 public:
  Engine();
  ~Engine();
  static Engine* Current();

  Scene& scene() { return *scene_; }
  PhysicsWorld& physics() { return *physics_; }

  // One frame of dt real seconds: input, starts, fixed steps with physics, updates, routines and
  // calls, tweens, late updates, scene change, clean-up, drawing.
  void Frame(float dt);
  // Runs n frames of dt seconds each; returns n.
  int RunFrames(int n, float dt = 1.0f / 60.0f);
  int RunSeconds(float seconds, float dt = 1.0f / 60.0f);

  void SetRenderer(RenderBackend* r) { renderer_ = r; }
  RenderBackend* renderer() const { return renderer_; }
  // What draws pictures off screen (a photo of the room), also in runs that draw no frames.
  void SetPictureRenderer(RenderBackend* r) { pictureRenderer_ = r; }
  RenderBackend* pictureRenderer() const { return pictureRenderer_ ? pictureRenderer_ : renderer_; }
  // Applies a pending scene change now (tests use it to build a scene without running a frame).
  void ApplySceneChange();

 private:
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<PhysicsWorld> physics_;
  RenderBackend* renderer_ = nullptr;
  RenderBackend* pictureRenderer_ = nullptr;
  double fixedAccum_ = 0;
};

// Platform components a scene file can name.
void RegisterPlatformComponents();

}  // namespace sp
