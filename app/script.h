#pragma once
// Timed input scripts for headless runs and tests. One event a line; times are real seconds from
// the start, positions are pixels of the 1920x1080 reference screen with the origin top left; '#'
// starts a comment:
//   T down X Y | T move X Y | T up | T tap X Y | T drag X1 Y1 X2 Y2 D
//   T key back | T hold KEY | T release KEY   (KEY: left, right, up or down, an arrow key held
//                                             down as in a desktop window)
//   T screenshot FILE | T dump FILE | T quit
//   T close | T terminate | T background   (the window's close button; a phone's system ending
//                                           the app or sending it to the background)
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"

struct ScriptEvent {
  enum Kind { Down, Move, Up, Tap, Drag, KeyBack, KeyHold, KeyRelease, Screenshot, Dump, Quit, Close, Terminate, Background } kind;
  double time = 0;
  sp::Vec2 a, b;        // reference pixels, top-left origin
  double duration = 0;  // drag
  std::string file;     // screenshot, dump
  sp::Key key = sp::Key::None;  // hold, release
  int line = 0;
};

struct ScriptParseResult {
  std::vector<ScriptEvent> events;  // sorted by time, stable
  std::string error;                // "script.txt:4: ..." when a line does not parse
  bool ok() const { return error.empty(); }
};

ScriptParseResult ParseScript(const std::string& text, const std::string& fileName);
ScriptParseResult LoadScript(const std::string& path);

// Feeds a parsed script into the input model frame by frame.
class ScriptPlayer {
 public:
  struct Actions {
    std::function<void(const std::string&)> screenshot;
    std::function<void(const std::string&)> dump;
    std::function<void()> quit;
    std::function<void(ScriptEvent::Kind)> system;  // Close, Terminate, Background
  };
  ScriptPlayer(std::vector<ScriptEvent> events, Actions actions);
  // Called once per frame before the frame runs, with the real time since the start.
  void Advance(double now);
  bool finished() const;
  double endTime() const;

 private:
  struct ActiveDrag {
    sp::Vec2 from, to;
    double start, duration;
  };
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  Actions actions_;
  std::optional<ActiveDrag> drag_;
  bool pendingUp_ = false;
};

// Reference pixels (top-left origin) to the current screen's pixels (lower-left origin).
sp::Vec2 ReferenceToScreen(sp::Vec2 ref);
