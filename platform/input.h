#pragma once
// The input model: touches with phase and finger id, mouse buttons, the back key. Backends and the
// test harness push raw events into InputFeed; each frame turns them into per-frame states, never
// applying two changes to one finger or button in the same frame (a tap spans two frames).
#include <deque>
#include <vector>

#include "platform/math.h"

namespace sp {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // pixels, lower-left origin
  Vec2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// The back key, and the arrow keys that drive the on-screen controls in a desktop window.
enum class Key { Back, Left, Right, Up, Down, None };

class Input {
 public:
  static int touchCount();
  static Touch GetTouch(int index);  // a default touch when out of range
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetMouseButton(int button);
  static Vec3 mousePosition();
  static bool GetKeyDown(Key k);
  static bool GetKey(Key k);  // held this frame
  static bool multiTouchEnabled;
};

class InputFeed {
 public:
  static void FingerDown(int id, Vec2 pos);
  static void FingerMove(int id, Vec2 pos);
  static void FingerUp(int id);
  static void MouseDown(int button, Vec2 pos);
  static void MouseMove(Vec2 pos);
  static void MouseUp(int button);
  static void KeyDown(Key k);
  static void KeyUp(Key k);
  // A pointer as the game sees it: finger 0 and the first mouse button together, so the touch-driven
  // dispatcher and the pointer-driven camera both follow one mouse or one finger.
  static void PointerDown(Vec2 pos);
  static void PointerMove(Vec2 pos);
  static void PointerUp();
  static void BeginFrame();  // the engine calls this at the start of each frame
  static bool Pending();      // raw events still waiting for a frame
  static void Reset();
};

}  // namespace sp
