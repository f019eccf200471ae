#pragma once
// Timed routines (coroutines that wait game seconds, real seconds or a frame), calls scheduled by
// operation name, and plain delayed callbacks. All run on the main loop, after the frame's updates.
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/handle.h"

namespace sp {

class Component;

class Routine {
 public:
  struct Wait {
    enum Kind { kNone, kGame, kReal, kFrame, kUntil, kChild } kind = kNone;
    double until = 0;
    long frame = 0;
    std::function<bool()> pred;
    int child = 0;
  };
  struct promise_type {
    Wait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { if (h_) h_.destroy(); h_ = o.h_; o.h_ = {}; }
    return *this;
  }
  ~Routine() { if (h_) h_.destroy(); }
  Handle Release() { Handle h = h_; h_ = {}; return h; }

  // Awaiting another routine runs it as a child; the parent resumes when it ends.
  bool await_ready() const noexcept { return false; }
  void await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

struct WaitForSeconds {  // game time
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitUntil {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

using RoutineId = int;

class Scheduler {
 public:
  // Starts at once and runs until its first wait, so what a routine does before waiting is done
  // by the time the caller's next line runs.
  static RoutineId StartRoutine(Component* owner, Routine r);
  static void StopRoutine(RoutineId id);
  static void StopRoutines(const Component* owner);
  static bool IsRunning(RoutineId id);
  static size_t RoutineCount();

  static void Schedule(Component* owner, const std::string& op, float delay, float repeatRate);
  static void Cancel(const Component* owner, const std::string* op);  // null: every call of owner
  static bool IsScheduled(const Component* owner, const std::string& op);

  // A callback after game (or real) seconds, tied to no component.
  static void After(float seconds, std::function<void()> fn, bool realTime = false);

  static void ForgetOwner(const Component* owner);
  static void Tick();   // resume due routines, run due calls and callbacks
  static void Reset();  // drop everything (between scenes in tests)
};

}  // namespace sp
