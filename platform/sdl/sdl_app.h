#pragma once
// The SDL side of the program: a window (or an off-screen picture when headless), input, sound,
// vibration and opening addresses, and the loop that runs the engine.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/sdl/sdl_renderer.h"

namespace sp {

struct AppOptions {
  bool headless = false;       // no window, no display needed, software drawing, recorded sound
  std::string title = "School Play";
  int windowWidth = 1280, windowHeight = 720;
  int headlessWidth = 1920, headlessHeight = 1080;
  bool vsync = true;
  bool sound = true;           // false: recorded sound even in a window
  bool stopSignals = true;     // SIGTERM, SIGINT and SIGHUP close the game in order (stop_signals.h)
};

class SdlApp {
 public:
  // Never fails hard: without a display it falls back to headless drawing, without a sound
  // device to recorded sound, each with a log line.
  explicit SdlApp(const AppOptions& options = {});
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  bool ok() const;        // something can be drawn to
  bool headless() const;  // also true after a fall-back
  bool paused() const;    // in the background (phones): no frames should run
  SdlRenderer& renderer();

  // Turns pending SDL events into input, screen size changes and quit requests.
  void PollEvents();
  void Present();

  // Queues an event as the system would send it, for tests and tools: x, y in window pixels
  // (top-left origin) for the mouse, 0..1 of the window for fingers; finger is the system's id.
  // Quit is the window's close button; Terminating and the background pair come from a phone's system.
  enum class OsEvent {
    MouseDown, MouseMove, MouseUp, RightMouseDown, FingerDown, FingerMove, FingerUp, BackKey, Quit,
    Terminating, WillEnterBackground, DidEnterForeground
  };
  void PushEvent(OsEvent e, float x = 0, float y = 0, long long finger = 0);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

struct RunOptions {
  int frames = -1;          // stop after this many frames; -1: until quit
  bool fixedStep = false;   // every frame advances exactly 1/60 s (also without a window's pace)
  bool draw = true;         // false: only screenshots draw (fast headless runs)
  std::string screenshot;   // saved after the last frame
  // True once the run has what it came for (a finished script): it then ends as at the frame
  // limit, which is not the app leaving.
  std::function<bool()> done;
  // Called before and after each frame with its index (scripted input, timed screenshots).
  std::function<void(int frame)> beforeFrame;
  std::function<void(int frame)> afterFrame;
};

// Polls events, runs engine frames and presents them until quit, a stop signal, the frame limit or
// `done`; returns the number of frames run. A quit or stop signal announces the app closing
// (System::AnnounceLeaving) before it returns.
int RunLoop(SdlApp& app, Engine& engine, const RunOptions& options = {});

// Draws the engine's scene now and writes it as a PNG; false, with a log line naming the file and
// the reason, when it could not be written (an older file of that name is then left as it was).
bool SaveScreenshot(SdlApp& app, Engine& engine, const std::string& path);

}  // namespace sp
