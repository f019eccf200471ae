/*
 * Runs coroutines, named operations on components and plain timers from one shared State. A
 * routine runs at once up to its first suspension, where the awaited object writes a Wait into its
 * promise; Tick later polls that wait and resumes the routine when it is due. Tick handles
 * routines first, then calls, then timers. Stopping or cancelling marks an entry dead, and Tick
 * erases dead entries after each pass, so its index loops stay valid while callbacks add or cancel
 * work.
 */
#include "platform/scheduler.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/time.h"

namespace sp {
namespace {

struct Entry {
  RoutineId id = 0;
  Ref<Component> owner;
  // Tells a routine started without an owner, which runs on, from one whose owner has gone, which
  // Tick kills.
  bool hasOwner = false;
  // Compared as an address and never dereferenced, so it can still match once the Ref is empty.
  const Component* ownerKey = nullptr;
  Routine::Handle h;
  RoutineId parent = 0;
  bool dead = false;
};

struct Call {
  Ref<Component> owner;
  const Component* ownerKey = nullptr;
  std::string op;
  double due = 0;
  // Negative means the call fires once; zero or more repeats it.
  float rate = -1;
  bool dead = false;
};

struct Timer {
  double due = 0;
  bool real = false;
  std::function<void()> fn;
  bool dead = false;
};

struct State {
  // Held by pointer because running and the functions below keep an Entry* across resumes, during
  // which a new routine may grow the vector.
  std::vector<std::unique_ptr<Entry>> routines;
  std::vector<Call> calls;
  std::vector<Timer> timers;
  // Ids start at 1, leaving 0 to mean no parent, or no routine when StartRoutine is given an empty
  // one.
  RoutineId nextId = 1;
  Entry* running = nullptr;
};

State& S() {
  static State s;
  return s;
}

Entry* FindEntry(RoutineId id) {
  for (auto& e : S().routines)
    if (e->id == id && !e->dead) return e.get();
  return nullptr;
}

void Kill(Entry* e) {
  if (e->dead) return;
  e->dead = true;
  // The running routine is inside its own resume: its frame is destroyed after it yields.
  if (e->h && e != S().running) { e->h.destroy(); e->h = {}; }
  // A stopped child leaves its parent waiting for ever (the parent cannot tell a stopped child from
  // a slow one, and going on would run steps whose preconditions never came); stopping the parent
  // stops its children.
  for (auto& other : S().routines)
    if (!other->dead && other->parent == e->id) Kill(other.get());
}

void ResumeEntry(RoutineId id);

// Resumes a waiting parent at once, within the same tick. If that parent also ends, ResumeEntry
// comes back here for its own parent, so a whole chain can unwind in one call.
void Finished(Entry* e) {
  RoutineId parent = e->parent;
  e->dead = true;
  e->h.destroy();
  e->h = {};
  if (parent) {
    if (Entry* p = FindEntry(parent)) {
      p->h.promise().wait = {};
      ResumeEntry(parent);
    }
  }
}

// Takes an id and looks the entry up again after the resume, because the routine may have marked
// itself dead meanwhile. The old wait is cleared first, so a new suspension starts from an empty
// one.
void ResumeEntry(RoutineId id) {
  Entry* e = FindEntry(id);
  if (!e) return;
  // Resumes nest when a routine starts another one, so the outer routine is put back afterwards.
  Entry* prev = S().running;
  S().running = e;
  e->h.promise().wait = {};
  Routine::Handle h = e->h;
  h.resume();
  S().running = prev;
  e = FindEntry(id);  // the routine may have stopped itself
  if (e && e->h && e->h.done()) Finished(e);
}

// A frame wait set in frame 10 is due from frame 11. A child wait is never due by polling: it ends
// when the child finishes and clears it.
bool Due(const Routine::Wait& w) {
  switch (w.kind) {
    case Routine::Wait::kNone: return true;
    case Routine::Wait::kGame: return Time::time() >= w.until;
    case Routine::Wait::kReal: return Time::unscaledTime() >= w.until;
    case Routine::Wait::kFrame: return Time::frameCount() > w.frame;
    case Routine::Wait::kUntil: return w.pred && w.pred();
    case Routine::Wait::kChild: return false;
  }
  return false;
}

RoutineId Register(Component* owner, Routine::Handle h, RoutineId parent) {
  auto e = std::make_unique<Entry>();
  e->id = S().nextId++;
  e->owner = owner;
  e->hasOwner = owner != nullptr;
  e->ownerKey = owner;
  e->h = h;
  e->parent = parent;
  RoutineId id = e->id;
  S().routines.push_back(std::move(e));
  return id;
}

}  // namespace

// The child takes its parent's owner, so stopping by owner reaches both, and Release hands its
// frame to the scheduler to destroy. With an empty child the parent's wait stays clear, and it
// goes on when Tick next reaches it.
void Routine::await_suspend(Handle parent) {
  Entry* pe = S().running;
  Handle child = Release();
  if (!child) return;
  Component* owner = pe ? pe->owner.get() : nullptr;
  RoutineId cid = Register(owner, child, pe ? pe->id : 0);
  parent.promise().wait.kind = Wait::kChild;
  parent.promise().wait.child = cid;
  // The child's first stretch runs at once; if it ends at once the parent is resumed at the next
  // tick (the wait was cleared by Finished).
  Entry* prev = S().running;
  Entry* ce = FindEntry(cid);
  S().running = ce;
  child.resume();
  S().running = prev;
  ce = FindEntry(cid);
  if (ce && ce->h.done()) {
    ce->dead = true;
    ce->h.destroy();
    ce->h = {};
    parent.promise().wait = {};
  }
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  h.promise().wait.kind = Routine::Wait::kGame;
  h.promise().wait.until = Time::time() + seconds;
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  h.promise().wait.kind = Routine::Wait::kReal;
  h.promise().wait.until = Time::unscaledTime() + seconds;
}
void NextFrame::await_suspend(Routine::Handle h) const {
  h.promise().wait.kind = Routine::Wait::kFrame;
  h.promise().wait.frame = Time::frameCount();
}
void WaitUntil::await_suspend(Routine::Handle h) const {
  h.promise().wait.kind = Routine::Wait::kUntil;
  h.promise().wait.pred = pred;
}

RoutineId Scheduler::StartRoutine(Component* owner, Routine r) {
  Routine::Handle h = r.Release();
  if (!h) return 0;
  RoutineId id = Register(owner, h, 0);
  ResumeEntry(id);
  return id;
}

void Scheduler::StopRoutine(RoutineId id) {
  if (Entry* e = FindEntry(id)) {
    if (e == S().running) { e->dead = true; return; }  // it is unwinding; dropped after it yields
    Kill(e);
  }
}

void Scheduler::StopRoutines(const Component* owner) {
  for (size_t i = 0; i < S().routines.size(); ++i) {
    Entry* e = S().routines[i].get();
    if (e->dead || e->ownerKey != owner) continue;
    if (e == S().running) { e->dead = true; continue; }
    Kill(e);
  }
}

bool Scheduler::IsRunning(RoutineId id) { return FindEntry(id) != nullptr; }

size_t Scheduler::RoutineCount() {
  size_t n = 0;
  for (auto& e : S().routines) n += e->dead ? 0 : 1;
  return n;
}

// The operation is kept by name and looked up only when the call fires; a negative delay counts as
// zero.
void Scheduler::Schedule(Component* owner, const std::string& op, float delay, float repeatRate) {
  Call c;
  c.owner = owner;
  c.ownerKey = owner;
  c.op = op;
  c.due = Time::time() + std::max(0.0f, delay);
  c.rate = repeatRate;
  S().calls.push_back(std::move(c));
}

void Scheduler::Cancel(const Component* owner, const std::string* op) {
  for (auto& c : S().calls)
    if (c.ownerKey == owner && (!op || c.op == *op)) c.dead = true;
}

bool Scheduler::IsScheduled(const Component* owner, const std::string& op) {
  for (auto& c : S().calls)
    if (!c.dead && c.ownerKey == owner && c.op == op) return true;
  return false;
}

// A timer has no owner, so ForgetOwner leaves it alone; before it fires, only Reset drops it.
void Scheduler::After(float seconds, std::function<void()> fn, bool realTime) {
  Timer t;
  t.real = realTime;
  t.due = (realTime ? Time::unscaledTime() : Time::time()) + std::max(0.0f, seconds);
  t.fn = std::move(fn);
  S().timers.push_back(std::move(t));
}

void Scheduler::ForgetOwner(const Component* owner) {
  StopRoutines(owner);
  Cancel(owner, nullptr);
}

void Scheduler::Tick() {
  State& s = S();
  // Routines: those added during the pass are already past their first stretch, and their waits
  // were set in this frame, so they are not due again until a later one.
  for (size_t i = 0; i < s.routines.size(); ++i) {
    Entry* e = s.routines[i].get();
    if (e->dead) continue;
    if (e->hasOwner && !e->owner) { Kill(e); continue; }
    if (!e->h || e->h.done()) continue;
    if (Due(e->h.promise().wait)) ResumeEntry(e->id);
  }
  // Frees the frames of routines stopped while running, which could not be destroyed inside their
  // own resume.
  for (auto& e : s.routines)
    if (e->dead && e->h) { e->h.destroy(); e->h = {}; }
  std::erase_if(s.routines, [](const std::unique_ptr<Entry>& e) { return e->dead; });

  const double now = Time::time();
  for (size_t i = 0; i < s.calls.size(); ++i) {
    if (s.calls[i].dead || s.calls[i].due > now) continue;
    Component* owner = s.calls[i].owner.get();
    if (!owner) { s.calls[i].dead = true; continue; }
    // Copied, and the call is reached by index, because the operation may schedule another call
    // and move the vector's storage.
    std::string op = s.calls[i].op;
    if (s.calls[i].rate >= 0) {
      // Steps from the due time, not from now, so lateness does not add up: due 2.0 at rate 0.5,
      // run at 2.1, is next due at 2.5. The small minimum keeps a zero rate moving forward.
      s.calls[i].due += std::max(s.calls[i].rate, 1e-4f);
    } else {
      s.calls[i].dead = true;
    }
    if (!owner->CallOperation(op)) {
      Log("Scheduled call: '" + owner->gameObject()->Path() + "' (" + owner->TypeName() + ") has no operation '" + op + "'");
      // Ends a repeating call too, so the failure is not logged again at every repeat.
      Cancel(owner, &op);
    }
  }
  std::erase_if(s.calls, [](const Call& c) { return c.dead; });

  for (size_t i = 0; i < s.timers.size(); ++i) {
    Timer& t = s.timers[i];
    if (t.dead) continue;
    double tnow = t.real ? Time::unscaledTime() : now;
    if (t.due > tnow) continue;
    t.dead = true;
    // Moved out before the call because fn may add a timer, which can leave t dangling.
    auto fn = std::move(t.fn);
    fn();
  }
  std::erase_if(s.timers, [](const Timer& t) { return t.dead; });
}

// nextId is not reset, so an id kept from before cannot match a routine started later.
void Scheduler::Reset() {
  State& s = S();
  for (auto& e : s.routines)
    if (e->h) { e->h.destroy(); e->h = {}; }
  s.routines.clear();
  s.calls.clear();
  s.timers.clear();
  s.running = nullptr;
}

TimeState& Time::state() {
  static TimeState t;
  return t;
}

}  // namespace sp
