/*
 * Reads timed input scripts and plays them into the game's input. The parser turns each line into
 * one event and sorts the events by time; the first bad line drops them all and leaves an error.
 * The player then walks the sorted list once, forward only, as Advance is called each frame with
 * the current time. Pointer and key events go to InputFeed, the others to callbacks given by the
 * caller. Taps and drags outlast the call they start in, so the player carries their unfinished
 * part to later calls.
 */
#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/camera.h"
#include "platform/input.h"

using sp::Vec2;

namespace {

// The whole word must be a number: "12px" fails, and so do "nan" and "inf", which strtod itself
// would take.
bool ReadNumber(std::istringstream& in, double* out) {
  std::string tok;
  if (!(in >> tok)) return false;
  char* end = nullptr;
  double v = std::strtod(tok.c_str(), &end);
  if (end == tok.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

}  // namespace

ScriptParseResult ParseScript(const std::string& text, const std::string& fileName) {
  ScriptParseResult r;
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  auto fail = [&](const std::string& why) {
    r.error = fileName + ":" + std::to_string(n) + ": " + why + " in \"" + line + "\"";
    r.events.clear();
  };
  while (std::getline(lines, line)) {
    ++n;
    // Without a # find gives npos and substr keeps the whole line. A # cuts the line anywhere,
    // even inside a file name.
    std::string body = line.substr(0, line.find('#'));
    std::istringstream in(body);
    double t = 0;
    std::string first;
    if (!(in >> first)) continue;  // blank or comment
    std::istringstream tin(first);
    if (!ReadNumber(tin, &t) || t < 0) { fail("expected a time in seconds first"); return r; }
    std::string verb;
    if (!(in >> verb)) { fail("missing event after the time"); return r; }
    ScriptEvent e{};
    e.time = t;
    e.line = n;
    auto point = [&](Vec2* p) {
      double x, y;
      if (!ReadNumber(in, &x) || !ReadNumber(in, &y)) return false;
      *p = {static_cast<float>(x), static_cast<float>(y)};
      return true;
    };
    if (verb == "down" || verb == "move" || verb == "tap") {
      e.kind = verb == "down" ? ScriptEvent::Down : verb == "move" ? ScriptEvent::Move : ScriptEvent::Tap;
      if (!point(&e.a)) { fail("'" + verb + "' needs X Y"); return r; }
    } else if (verb == "up") {
      e.kind = ScriptEvent::Up;
    } else if (verb == "drag") {
      e.kind = ScriptEvent::Drag;
      if (!point(&e.a) || !point(&e.b) || !ReadNumber(in, &e.duration) || e.duration < 0) {
        fail("'drag' needs X1 Y1 X2 Y2 D");
        return r;
      }
    } else if (verb == "key") {
      std::string k;
      if (!(in >> k) || k != "back") { fail("'key' knows only 'back'"); return r; }
      e.kind = ScriptEvent::KeyBack;
    } else if (verb == "hold" || verb == "release") {
      std::string k;
      in >> k;
      e.kind = verb == "hold" ? ScriptEvent::KeyHold : ScriptEvent::KeyRelease;
      e.key = k == "left" ? sp::Key::Left : k == "right" ? sp::Key::Right : k == "up" ? sp::Key::Up
            : k == "down" ? sp::Key::Down : sp::Key::None;
      if (e.key == sp::Key::None) { fail("'" + verb + "' needs left, right, up or down"); return r; }
    } else if (verb == "screenshot" || verb == "dump") {
      e.kind = verb == "dump" ? ScriptEvent::Dump : ScriptEvent::Screenshot;
      if (!(in >> e.file)) { fail("'" + verb + "' needs a file name"); return r; }
    } else if (verb == "quit") {
      e.kind = ScriptEvent::Quit;
    } else if (verb == "close" || verb == "terminate" || verb == "background") {
      e.kind = verb == "close" ? ScriptEvent::Close : verb == "terminate" ? ScriptEvent::Terminate : ScriptEvent::Background;
    } else {
      fail("unknown event '" + verb + "'");
      return r;
    }
    std::string extra;
    if (in >> extra) { fail("unexpected '" + extra + "'"); return r; }
    r.events.push_back(e);
  }
  // Events at the same time keep their order in the file, so a down and an up both at 2 are not
  // swapped.
  std::stable_sort(r.events.begin(), r.events.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  return r;
}

ScriptParseResult LoadScript(const std::string& path) {
  std::ifstream f(path);
  if (!f) {
    ScriptParseResult r;
    r.error = path + ": cannot read the script file";
    return r;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return ParseScript(ss.str(), path);
}

// Each axis is scaled on its own and y is flipped. On a 960x540 screen (480, 270) becomes (240,
// 405).
Vec2 ReferenceToScreen(Vec2 ref) {
  float W = static_cast<float>(sp::Screen::width()), H = static_cast<float>(sp::Screen::height());
  return {ref.x * W / 1920.0f, (1080.0f - ref.y) * H / 1080.0f};
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events, Actions actions)
    : events_(std::move(events)), actions_(std::move(actions)) {}

// A drag or a tap's release can still be due after the last event was taken.
bool ScriptPlayer::finished() const { return next_ >= events_.size() && !drag_ && !pendingUp_; }

// The last event to start is not always the last to end: a drag at 1 lasting 5 ends at 6, after a
// tap at 3.
double ScriptPlayer::endTime() const {
  double end = 0;
  for (auto& e : events_) end = std::max(end, e.time + e.duration);
  return end;
}

// Order matters: a waiting release first, then the running drag, then newly due events. What the
// loop starts is therefore continued no sooner than the next call, which lets a frame run between
// a tap's down and its up.
void ScriptPlayer::Advance(double now) {
  using sp::InputFeed;
  if (pendingUp_) {  // the second half of a tap
    InputFeed::PointerUp();
    pendingUp_ = false;
  }
  if (drag_) {
    // Progress is counted from the event's own time, so a late frame catches up: start 1, duration
    // 2 and now 1.5 give k 0.25. A zero duration cannot be divided by and counts as finished.
    double k = drag_->duration > 0 ? (now - drag_->start) / drag_->duration : 1.0;
    if (k >= 1) {
      // The finger lifts a frame after its last move, so that move is seen by everything that
      // follows the pointer.
      InputFeed::PointerMove(ReferenceToScreen(drag_->to));
      pendingUp_ = true;
      drag_.reset();
    } else {
      Vec2 p = drag_->from + (drag_->to - drag_->from) * static_cast<float>(k);
      InputFeed::PointerMove(ReferenceToScreen(p));
    }
  }
  // The small allowance keeps an event from slipping a frame when the clock lands a rounding error
  // under its time. One call may play several events.
  while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
    const ScriptEvent& e = events_[next_++];
    switch (e.kind) {
      case ScriptEvent::Down: InputFeed::PointerDown(ReferenceToScreen(e.a)); break;
      case ScriptEvent::Move: InputFeed::PointerMove(ReferenceToScreen(e.a)); break;
      case ScriptEvent::Up: InputFeed::PointerUp(); break;
      case ScriptEvent::Tap:
        InputFeed::PointerDown(ReferenceToScreen(e.a));
        pendingUp_ = true;
        break;
      case ScriptEvent::Drag:
        InputFeed::PointerDown(ReferenceToScreen(e.a));
        drag_ = ActiveDrag{e.a, e.b, e.time, e.duration};
        break;
      case ScriptEvent::KeyBack: InputFeed::KeyDown(sp::Key::Back); break;
      case ScriptEvent::KeyHold: InputFeed::KeyDown(e.key); break;
      case ScriptEvent::KeyRelease: InputFeed::KeyUp(e.key); break;
      case ScriptEvent::Screenshot: if (actions_.screenshot) actions_.screenshot(e.file); break;
      case ScriptEvent::Dump: if (actions_.dump) actions_.dump(e.file); break;
      case ScriptEvent::Quit: if (actions_.quit) actions_.quit(); break;
      case ScriptEvent::Close:
      case ScriptEvent::Terminate:
      case ScriptEvent::Background: if (actions_.system) actions_.system(e.kind); break;
    }
  }
}
