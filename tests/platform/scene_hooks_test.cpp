// Per-frame hooks: the scene stops calling the ones a component does not have, and that must never
// cost a component that does have them a call, whatever the class tree or the churn around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/scene.h"

namespace {

struct Quiet : sp::Component {
  const char* TypeName() const override { return "Quiet"; }
};

struct Counts : sp::Component {
  int updates = 0, lates = 0, fixeds = 0;
  const char* TypeName() const override { return "Counts"; }
  void Update() override { ++updates; }
  void LateUpdate() override { ++lates; }
  void FixedUpdate() override { ++fixeds; }
};

// Has its hooks only through its parent class.
struct CountsByInheritance : Counts {
  const char* TypeName() const override { return "CountsByInheritance"; }
};

// Has Update only.
struct UpdatesOnly : sp::Component {
  int updates = 0;
  const char* TypeName() const override { return "UpdatesOnly"; }
  void Update() override { ++updates; }
};

void Frame(sp::Scene& s) {
  s.RunStarts();
  s.RunFixedUpdates();
  s.RunUpdates();
  s.RunLateUpdates();
  s.CollectGarbage();
}

TEST(SceneHooks, EveryComponentWithAHookGetsItEveryFrameThroughChurn) {
  sp::Scene s;
  std::vector<sp::GameObject*> quiet;
  for (int i = 0; i < 300; ++i) {
    auto* o = s.CreateObject("q" + std::to_string(i));
    o->AddComponent<Quiet>();
    quiet.push_back(o);
  }
  auto* a = s.CreateObject("a")->AddComponent<Counts>();
  auto* b = s.CreateObject("b")->AddComponent<CountsByInheritance>();
  auto* c = s.CreateObject("c")->AddComponent<UpdatesOnly>();
  for (int f = 0; f < 3; ++f) Frame(s);

  // Most of the scene goes, so the component list closes its holes; the survivors keep their hooks.
  for (auto* o : quiet) sp::Destroy(o);
  Frame(s);
  // A component that arrives after the list was compacted is called as well.
  auto* d = s.CreateObject("d")->AddComponent<Counts>();
  for (int f = 0; f < 3; ++f) Frame(s);

  for (Counts* k : {static_cast<Counts*>(a), static_cast<Counts*>(b)}) {
    SCOPED_TRACE(k->gameObject()->name);
    EXPECT_EQ(k->updates, 7);
    EXPECT_EQ(k->lates, 7);
    EXPECT_EQ(k->fixeds, 7);
  }
  EXPECT_EQ(c->updates, 7);
  EXPECT_EQ(d->updates, 3);

  // Switched off and on again, a component is called again.
  a->SetEnabled(false);
  Frame(s);
  a->SetEnabled(true);
  Frame(s);
  EXPECT_EQ(a->updates, 8);
}

}  // namespace
