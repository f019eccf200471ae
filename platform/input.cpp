/*
 * Queues raw finger, mouse and key events and turns them, frame by frame, into the state that game
 * code polls. The InputFeed event calls only append to a queue; BeginFrame applies them, so the
 * getters show nothing new until it has run. Events are taken strictly from the front, and the
 * first one that has to wait ends the intake for that frame.
 */
#include "platform/input.h"

#include <algorithm>
#include <map>
#include <set>

namespace sp {
namespace {

struct Raw {
  enum Kind { kFingerDown, kFingerMove, kFingerUp, kMouseDown, kMouseMove, kMouseUp, kKey, kKeyUp } kind;
  int id = 0;  // finger id, button or key
  Vec2 pos;
};

// The queue, touches, held flags, held keys and mousePos carry over between frames; mouseDown,
// mouseUp and keysDown last one frame and are cleared at the start of the next BeginFrame.
struct State {
  std::deque<Raw> queue;
  std::vector<Touch> touches;
  bool mouseHeld[3] = {false, false, false};
  bool mouseDown[3] = {false, false, false};
  bool mouseUp[3] = {false, false, false};
  Vec2 mousePos;
  std::set<int> keysDown;
  std::set<int> keysHeld;
};

State& S() {
  static State s;
  return s;
}

// The pointer goes into the touches vector, so it holds only until a touch is added or erased.
Touch* FindTouch(int id) {
  for (auto& t : S().touches)
    if (t.fingerId == id) return &t;
  return nullptr;
}

}  // namespace

bool Input::multiTouchEnabled = true;

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
  if (i < 0 || i >= touchCount()) return {};
  return S().touches[static_cast<size_t>(i)];
}
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouseUp[b]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouseHeld[b]; }
Vec3 Input::mousePosition() { return {S().mousePos.x, S().mousePos.y, 0}; }
bool Input::GetKeyDown(Key k) { return S().keysDown.count(static_cast<int>(k)) != 0; }
bool Input::GetKey(Key k) { return S().keysHeld.count(static_cast<int>(k)) != 0; }

void InputFeed::FingerDown(int id, Vec2 p) { S().queue.push_back({Raw::kFingerDown, id, p}); }
void InputFeed::FingerMove(int id, Vec2 p) { S().queue.push_back({Raw::kFingerMove, id, p}); }
void InputFeed::FingerUp(int id) { S().queue.push_back({Raw::kFingerUp, id, {}}); }
void InputFeed::MouseDown(int b, Vec2 p) { S().queue.push_back({Raw::kMouseDown, b, p}); }
void InputFeed::MouseMove(Vec2 p) { S().queue.push_back({Raw::kMouseMove, 0, p}); }
void InputFeed::MouseUp(int b) { S().queue.push_back({Raw::kMouseUp, b, {}}); }
void InputFeed::KeyDown(Key k) { S().queue.push_back({Raw::kKey, static_cast<int>(k), {}}); }
void InputFeed::KeyUp(Key k) { S().queue.push_back({Raw::kKeyUp, static_cast<int>(k), {}}); }
// From idle, a quick press and release queues finger down, mouse down, finger up, mouse up.
// BeginFrame takes the first two and stops at finger up, so touch and button begin in one frame
// and end together in the next.
void InputFeed::PointerDown(Vec2 p) { FingerDown(0, p); MouseDown(0, p); }
void InputFeed::PointerMove(Vec2 p) { FingerMove(0, p); MouseMove(p); }
void InputFeed::PointerUp() { FingerUp(0); MouseUp(0); }
bool InputFeed::Pending() { return !S().queue.empty(); }

void InputFeed::BeginFrame() {
  State& s = S();
  // An ended touch stays readable through the frame in which it ended and goes here, before new
  // events are applied, so its finger id can begin again.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : s.touches) { t.phase = TouchPhase::Stationary; t.deltaPosition = {}; }
  for (int b = 0; b < 3; ++b) s.mouseDown[b] = s.mouseUp[b] = false;
  s.keysDown.clear();

  // Each finger and button changes at most once per frame; a later change waits for the next
  // frame, and so does everything queued after it, so the order of events is kept.
  std::set<int> fingersChanged, buttonsChanged, keysChanged;
  while (!s.queue.empty()) {
    const Raw r = s.queue.front();
    bool wait = false;
    switch (r.kind) {
      case Raw::kFingerDown:
      case Raw::kFingerUp:
      case Raw::kFingerMove: {
        if (fingersChanged.count(r.id)) { wait = true; break; }
        Touch* t = FindTouch(r.id);
        if (r.kind == Raw::kFingerDown) {
          if (t) break;  // already down: ignore the repeat
          if (!Input::multiTouchEnabled && !s.touches.empty()) break;
          s.touches.push_back({r.id, r.pos, {}, TouchPhase::Began});
          fingersChanged.insert(r.id);
        } else if (r.kind == Raw::kFingerUp) {
          if (!t) break;
          t->phase = TouchPhase::Ended;
          fingersChanged.insert(r.id);
        } else if (t) {
          // Moves do not mark the finger as changed, so several in one frame add up: (10,10) to
          // (14,10) to (20,13) gives a delta of (10,3). A move to the same spot leaves the phase
          // alone.
          if (!(t->position == r.pos)) {
            t->deltaPosition = t->deltaPosition + (r.pos - t->position);
            t->position = r.pos;
            t->phase = TouchPhase::Moved;
          }
        }
        break;
      }
      case Raw::kMouseDown:
      case Raw::kMouseUp: {
        // Numbers outside 0 to 2 fold onto the nearest button, so 5 acts as 2, which keeps the
        // array indexes in range.
        int b = std::clamp(r.id, 0, 2);
        if (buttonsChanged.count(b)) { wait = true; break; }
        if (r.kind == Raw::kMouseDown) {
          s.mousePos = r.pos;
          if (!s.mouseHeld[b]) { s.mouseHeld[b] = true; s.mouseDown[b] = true; }
        } else if (s.mouseHeld[b]) {
          s.mouseHeld[b] = false;
          s.mouseUp[b] = true;
        }
        buttonsChanged.insert(b);
        break;
      }
      case Raw::kMouseMove:
        // A move queued behind a press or release waits, so that frame still shows the pointer
        // where the button changed.
        if (!buttonsChanged.empty()) { wait = true; break; }
        s.mousePos = r.pos;
        break;
      case Raw::kKey:
      case Raw::kKeyUp:
        // A key pressed and let go within one frame is still held for that frame.
        if (keysChanged.count(r.id)) { wait = true; break; }
        keysChanged.insert(r.id);
        if (r.kind == Raw::kKey) {
          s.keysDown.insert(r.id);
          s.keysHeld.insert(r.id);
        } else {
          s.keysHeld.erase(r.id);
        }
        break;
    }
    if (wait) break;
    s.queue.pop_front();
  }
}

void InputFeed::Reset() {
  State& s = S();
  s.queue.clear();
  s.touches.clear();
  for (int b = 0; b < 3; ++b) s.mouseHeld[b] = s.mouseDown[b] = s.mouseUp[b] = false;
  s.keysDown.clear();
  s.keysHeld.clear();
}

}  // namespace sp
