#pragma once
// Game time (scaled, stops at time scale 0) and real time, advanced once per frame by the engine.

namespace sp {

struct TimeState {
  double time = 0;              // game seconds since start
  double unscaledTime = 0;      // real seconds since start
  float deltaTime = 0;          // game seconds of this frame
  float unscaledDeltaTime = 0;  // real seconds of this frame
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  long frameCount = 0;
};

class Time {
 public:
  static float deltaTime() { return state().deltaTime; }
  static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
  static double time() { return state().time; }
  static double unscaledTime() { return state().unscaledTime; }
  static double realtimeSinceStartup() { return state().unscaledTime; }
  static float timeScale() { return state().timeScale; }
  static void SetTimeScale(float s) { state().timeScale = s < 0 ? 0 : s; }
  static float fixedDeltaTime() { return state().fixedDeltaTime; }
  static long frameCount() { return state().frameCount; }
  static TimeState& state();
};

}  // namespace sp
