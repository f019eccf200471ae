/*
 * Joins SDL to the engine: it opens a window, or a picture in memory, turns SDL events into input,
 * screen sizes and quit requests, and runs the frame loop. Construction sets the hints first, then
 * opens something to draw on, and installs the services last, since those depend on whether it
 * ended up headless. On each pass RunLoop polls events, runs an engine frame and presents it;
 * while paused it polls but runs no frames, so the foreground event can still get through.
 * Destruction detaches the engine and the system handlers before freeing what they use.
 */
#include "platform/sdl/sdl_app.h"

#include <SDL.h>

#include <map>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/stop_signals.h"

namespace sp {

namespace {
Key KeyOf(SDL_Scancode c) {
  switch (c) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return Key::Back;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    default: return Key::None;
  }
}
}  // namespace

// The objects depend on each other: renderer draws through r, and r draws into window or surface.
// The destructor therefore frees them in that order, renderer first.
struct SdlApp::Impl {
  AppOptions opt;
  bool headless = false, paused = false, vsynced = false;
  Uint32 subsystems = 0;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* r = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
  SDL_Haptic* haptic = nullptr;
  SdlMixerAudio* mixer = nullptr;  // owned by AudioBackend while current
  std::map<SDL_FingerID, int> fingers;  // SDL's finger ids to small ones, first finger 0
  bool pendingMove = false;
  Vec2 movePos;
  Uint64 lastPresent = 0;
  bool warnedSize = false;

  bool Init(Uint32 flags) {
    if (SDL_InitSubSystem(flags) != 0) return false;
    subsystems |= flags;
    return true;
  }

  bool OpenWindow() {
    if (!Init(SDL_INIT_VIDEO)) {
      Log(std::string("App: no display (") + SDL_GetError() + "); running headless");
      return false;
    }
    window = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt.windowWidth,
                              opt.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
      Log(std::string("App: cannot open a window (") + SDL_GetError() + "); running headless");
      return false;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (opt.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r = SDL_CreateRenderer(window, -1, flags);
    if (!r) {
      Log(std::string("App: no accelerated drawing (") + SDL_GetError() + "); drawing in software");
      r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
      Log(std::string("App: cannot draw in the window (") + SDL_GetError() + "); running headless");
      // A window left open here would outlive the fall-back: ToScreen would scale by its size
      // instead of treating the picture as the window.
      SDL_DestroyWindow(window);
      window = nullptr;
      return false;
    }
    SDL_RendererInfo info;
    // Asking for vsync does not guarantee it, so the flags actually granted decide whether Present
    // has to pace itself.
    if (SDL_GetRendererInfo(r, &info) == 0) vsynced = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    renderer = std::make_unique<SdlRenderer>(r, SDL_RenderTargetSupported(r) == SDL_TRUE);
    return true;
  }

  // Sizes of zero or less become 1920 by 1080. A renderer object is made even when r is null, so
  // SdlApp::renderer() has something to return; ok() tells whether it can draw.
  void OpenHeadless() {
    headless = true;
    int w = opt.headlessWidth > 0 ? opt.headlessWidth : 1920, h = opt.headlessHeight > 0 ? opt.headlessHeight : 1080;
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) r = SDL_CreateSoftwareRenderer(surface);
    if (!r) Log(std::string("App: no off-screen picture (") + SDL_GetError() + "); nothing is drawn");
    renderer = std::make_unique<SdlRenderer>(r, false);
    Screen::SetSize(w, h);
  }

  // Takes the size in output pixels, which can exceed the window's own size on high-density
  // displays. With no usable size, such as a zero width, Screen keeps its last size, and the log
  // line appears once until a good size comes back.
  void UpdateSize() {
    int w = 0, h = 0;
    if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) {
      if (!warnedSize) Log("App: the window has no size; drawing waits");
      warnedSize = true;
      return;
    }
    warnedSize = false;
    Screen::SetSize(w, h);
  }

  // Window coordinates to screen pixels with the lower-left origin.
  Vec2 ToScreen(int x, int y) const {
    // A 1280 by 720 window on a 2560 by 1440 output gives kx = ky = 2, so (100, 100) becomes (200,
    // 1240): 1440 - 200 counts up from the bottom.
    int ww = Screen::width(), wh = Screen::height();  // headless: the picture is the window
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    float kx = static_cast<float>(Screen::width()) / static_cast<float>(ww > 0 ? ww : 1);
    float ky = static_cast<float>(Screen::height()) / static_cast<float>(wh > 0 ? wh : 1);
    return {static_cast<float>(x) * kx, static_cast<float>(Screen::height()) - static_cast<float>(y) * ky};
  }

  Vec2 FingerPos(float nx, float ny) const {
    return {nx * static_cast<float>(Screen::width()), (1 - ny) * static_cast<float>(Screen::height())};
  }

  // Gives a new finger the lowest free number. With 0 and 1 down and 0 lifted, the next finger
  // becomes 0 and takes over the mouse pointer while 1 keeps its number. Without assign an unknown
  // finger yields -1, so callers can ignore motion or a lift that had no press.
  int FingerSlot(SDL_FingerID f, bool assign) {
    if (auto it = fingers.find(f); it != fingers.end()) return it->second;
    if (!assign) return -1;
    int id = 0;
    // The map is ordered by SDL's ids, not by slot, so each clash raises id and scans again from
    // the start; the loop ends after a scan with no clash.
    for (bool taken = true; taken; ) {
      taken = false;
      for (auto& [k, v] : fingers)
        if (v == id) { taken = true; ++id; break; }
    }
    fingers[f] = id;
    return id;
  }

  // Motion is coalesced: only the last position before a press or release matters.
  void FlushMove() {
    if (pendingMove) InputFeed::PointerMove(movePos);
    pendingMove = false;
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        System::Quit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (paused) break;
        paused = true;
        if (mixer) mixer->Pause(true);
        System::AnnounceLeaving(System::Leaving::Background);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        paused = false;
        if (mixer) mixer->Pause(false);
        break;
      case SDL_RENDER_TARGETS_RESET:
        // Pictures drawn into lose what was drawn; the sprites with painting on them paint again.
        if (renderer) renderer->ForgetPaintedPictures();
        break;
      // Here the textures themselves are gone, not just what was drawn into them, so everything
      // cached has to be made again.
      case SDL_RENDER_DEVICE_RESET:
        if (renderer) renderer->ClearCaches();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESTORED) UpdateSize();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Mouse events that SDL derives from touches are dropped, because the finger cases already
        // feed them.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        FlushMove();
        Vec2 p = ToScreen(e.button.x, e.button.y);
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // PointerUp takes no position, so a release first moves the pointer to where the button
        // was let go.
        if (e.button.button == SDL_BUTTON_LEFT) {
          if (down) InputFeed::PointerDown(p);
          else { InputFeed::PointerMove(p); InputFeed::PointerUp(); }
        } else {
          int b = e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
          if (b < 0) break;
          if (down) InputFeed::MouseDown(b, p);
          else InputFeed::MouseUp(b);
        }
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        pendingMove = true;
        movePos = ToScreen(e.motion.x, e.motion.y);
        break;
      case SDL_FINGERDOWN: {
        FlushMove();
        int id = FingerSlot(e.tfinger.fingerId, true);
        Vec2 p = FingerPos(e.tfinger.x, e.tfinger.y);
        if (id == 0) InputFeed::PointerDown(p);  // the first finger also drives the mouse pointer
        else InputFeed::FingerDown(id, p);
        break;
      }
      case SDL_FINGERMOTION: {
        int id = FingerSlot(e.tfinger.fingerId, false);
        if (id < 0) break;
        Vec2 p = FingerPos(e.tfinger.x, e.tfinger.y);
        if (id == 0) InputFeed::PointerMove(p);
        else InputFeed::FingerMove(id, p);
        break;
      }
      case SDL_FINGERUP: {
        int id = FingerSlot(e.tfinger.fingerId, false);
        if (id < 0) break;
        fingers.erase(e.tfinger.fingerId);
        if (id == 0) InputFeed::PointerUp();
        else InputFeed::FingerUp(id);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const Key k = KeyOf(e.key.keysym.scancode);
        if (e.key.repeat || k == Key::None) break;
        if (e.type == SDL_KEYDOWN) InputFeed::KeyDown(k);
        else InputFeed::KeyUp(k);
        break;
      }
      default:
        break;
    }
  }

  void InstallServices() {
    if (headless) {
      System::SetOpenUrlHandler([](const std::string& url) { Log("Open URL: " + url + " (headless: not opened)"); });
      return;
    }
    System::SetOpenUrlHandler([](const std::string& url) {
      Log("Open URL: " + url);
      if (SDL_OpenURL(url.c_str()) != 0) Log(std::string("Open URL failed: ") + SDL_GetError());
    });
    if (Init(SDL_INIT_HAPTIC) && SDL_NumHaptics() > 0) {
      haptic = SDL_HapticOpen(0);
      if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
        SDL_HapticClose(haptic);
        haptic = nullptr;
      }
    }
    if (haptic) {
      // The handler keeps its own copy of the pointer, so it has to be removed before the device
      // is closed, as the destructor does.
      SDL_Haptic* h = haptic;
      System::SetVibrateHandler([h] { SDL_HapticRumblePlay(h, 0.6f, 300); });
    }
    if (opt.sound) {
      // Open may hand back a recording backend instead; the cast then gives null, and the pause
      // calls in Handle are skipped.
      AudioBackend::SetCurrent(SdlMixerAudio::Open());
      mixer = dynamic_cast<SdlMixerAudio*>(&AudioBackend::Current());
    }
  }
};

SdlApp::SdlApp(const AppOptions& options) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.opt = options;
  // Touches stay touches and the mouse stays the mouse; the first finger is mirrored by hand.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Android would otherwise block the loop inside the event poll on pause, before the game has seen
  // that it is going to the background; the loop idles by itself while paused.
  SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
  // Our own handlers (stop_signals.h) also end a game that is stuck; SDL's would only queue a quit.
  if (options.stopSignals) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    InstallStopSignals();
  }
  if (!m.Init(SDL_INIT_EVENTS | SDL_INIT_TIMER)) Log(std::string("App: SDL events are off: ") + SDL_GetError());
  if (options.headless || !m.OpenWindow()) m.OpenHeadless();
  else m.UpdateSize();
  m.InstallServices();
}

SdlApp::~SdlApp() {
  Impl& m = *impl_;
  // Cleared only where the engine still points at this app's renderer, so one set since by another
  // owner stays in place.
  if (Engine* e = Engine::Current(); e && e->renderer() == m.renderer.get()) e->SetRenderer(nullptr);
  if (Engine* e = Engine::Current(); e && e->pictureRenderer() == m.renderer.get()) e->SetPictureRenderer(nullptr);
  System::SetOpenUrlHandler(nullptr);
  System::SetVibrateHandler(nullptr);
  // Only the address is compared, since a mixer that is no longer current may already be gone.
  if (m.mixer && &AudioBackend::Current() == m.mixer) AudioBackend::SetCurrent(nullptr);
  m.renderer.reset();
  if (m.haptic) SDL_HapticClose(m.haptic);
  if (m.r) SDL_DestroyRenderer(m.r);
  if (m.surface) SDL_FreeSurface(m.surface);
  if (m.window) SDL_DestroyWindow(m.window);
  if (m.subsystems) SDL_QuitSubSystem(m.subsystems);
}

bool SdlApp::ok() const { return impl_->r != nullptr; }
bool SdlApp::headless() const { return impl_->headless; }
bool SdlApp::paused() const { return impl_->paused; }
SdlRenderer& SdlApp::renderer() { return *impl_->renderer; }

// Three motions, a press and two more motions reach the input as one move, the press and one move;
// the flush at the end delivers that last one before the frame runs.
void SdlApp::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) impl_->Handle(e);
  impl_->FlushMove();
}

void SdlApp::Present() {
  Impl& m = *impl_;
  if (m.headless) return;
  m.renderer->Present();
  // Without a display's pace a window would spin; keep near 60 frames a second.
  if (!m.vsynced) {
    Uint64 freq = SDL_GetPerformanceFrequency(), now = SDL_GetPerformanceCounter();
    // The first call counts as a whole second, so it does not wait. Later, 10 ms since the last
    // present leaves 6.67 ms of a 16.67 ms frame, cut to a 6 ms delay.
    double spent = m.lastPresent ? static_cast<double>(now - m.lastPresent) / static_cast<double>(freq) : 1;
    if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    m.lastPresent = SDL_GetPerformanceCounter();
  }
}

void SdlApp::PushEvent(OsEvent kind, float x, float y, long long finger) {
  SDL_Event e;
  // Handle also reads fields not set below: a zero which is not SDL's touch-mouse id, and a zero
  // repeat marks a first key press, so both pass its filters.
  SDL_zero(e);
  switch (kind) {
    case OsEvent::MouseDown:
    case OsEvent::MouseUp:
    case OsEvent::RightMouseDown:
      e.type = kind == OsEvent::MouseUp ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
      e.button.button = kind == OsEvent::RightMouseDown ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
      e.button.x = static_cast<Sint32>(x);
      e.button.y = static_cast<Sint32>(y);
      break;
    case OsEvent::MouseMove:
      e.type = SDL_MOUSEMOTION;
      e.motion.x = static_cast<Sint32>(x);
      e.motion.y = static_cast<Sint32>(y);
      break;
    case OsEvent::FingerDown:
    case OsEvent::FingerMove:
    case OsEvent::FingerUp:
      e.type = kind == OsEvent::FingerDown ? SDL_FINGERDOWN : kind == OsEvent::FingerMove ? SDL_FINGERMOTION : SDL_FINGERUP;
      e.tfinger.fingerId = finger;
      e.tfinger.x = x;
      e.tfinger.y = y;
      break;
    case OsEvent::BackKey:
      e.type = SDL_KEYDOWN;
      e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
      break;
    case OsEvent::Quit:
      e.type = SDL_QUIT;
      break;
    case OsEvent::Terminating:
      e.type = SDL_APP_TERMINATING;
      break;
    case OsEvent::WillEnterBackground:
      e.type = SDL_APP_WILLENTERBACKGROUND;
      break;
    case OsEvent::DidEnterForeground:
      e.type = SDL_APP_DIDENTERFOREGROUND;
      break;
  }
  if (SDL_PushEvent(&e) < 0) Log(std::string("App: cannot queue an event: ") + SDL_GetError());
}

namespace {

// A stop signal becomes a quit here, between frames, where closing in order is safe.
bool Stopping() {
  // Once a quit is requested the signal is passed over, so it is logged one time although this
  // check runs twice per pass.
  if (int sig = StopSignalReceived(); sig != 0 && !System::quitRequested()) {
    Log(std::string("App: asked to stop (") + StopSignalName(sig) + ")");
    System::Quit();
  }
  return System::quitRequested();
}

}  // namespace

int RunLoop(SdlApp& app, Engine& engine, const RunOptions& opt) {
  engine.SetRenderer(opt.draw ? &app.renderer() : nullptr);
  engine.SetPictureRenderer(&app.renderer());
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  int n = 0;
  while (!Stopping() && (opt.frames < 0 || n < opt.frames) && !(opt.done && opt.done())) {
    app.PollEvents();
    // Checked again because polling may just have brought the quit; otherwise one more frame would
    // run.
    if (Stopping()) break;
    Uint64 now = SDL_GetPerformanceCounter();
    if (app.paused()) {
      SDL_Delay(50);
      // Moving last along keeps the time in the background out of the first dt after resuming.
      // Paused passes do not count towards the frame limit.
      last = now;
      continue;
    }
    float dt = opt.fixedStep ? 1.0f / 60 : static_cast<float>(static_cast<double>(now - last) / freq);
    last = now;
    if (opt.beforeFrame) opt.beforeFrame(n);
    engine.Frame(dt);
    if (opt.draw) app.Present();
    if (opt.afterFrame) opt.afterFrame(n);
    ++n;
  }
  if (System::quitRequested()) System::AnnounceLeaving(System::Leaving::Closing);
  if (!opt.screenshot.empty()) SaveScreenshot(app, engine, opt.screenshot);
  return n;
}

// Draws afresh rather than relying on the last frame, so it also works when RunOptions::draw is
// off.
bool SaveScreenshot(SdlApp& app, Engine& engine, const std::string& path) {
  app.renderer().Draw(engine.scene());
  return app.renderer().SavePng(path);
}

}  // namespace sp
