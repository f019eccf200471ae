// Leaving a scene: every root not kept is destroyed, whatever the order of the roots and whatever
// their components destroy or re-parent on the way out; kept roots stay, in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/scene.h"

namespace {

// On its way out it takes another root down with it, or lifts one of its children out to the top.
struct Reacher : sp::Component {
  const char* TypeName() const override { return "Reacher"; }
  sp::GameObject* alsoDestroy = nullptr;
  sp::GameObject* liftOut = nullptr;
  void OnDestroy() override {
    if (alsoDestroy) sp::Destroy(alsoDestroy);
    if (liftOut) liftOut->SetParent(nullptr);
  }
};

std::vector<std::string> RootNames(const sp::Scene& s) {
  std::vector<std::string> out;
  for (auto* r : s.roots()) out.push_back(r->name);
  return out;
}

TEST(SceneClear, DestroysEveryRootNotKeptEvenWhenTheDyingReachForOthers) {
  sp::Scene s;
  s.BeginBatch();
  std::vector<sp::GameObject*> roots;
  for (int i = 0; i < 200; ++i) roots.push_back(s.CreateObject("r" + std::to_string(i)));
  s.DontDestroyOnLoad(roots[3]);
  s.DontDestroyOnLoad(roots[150]);
  // An early root destroys a late one (its slot is passed before the clear reaches it) and a late
  // one destroys an early one that is already gone; one lifts its child out to the top mid-clear.
  roots[10]->AddComponent<Reacher>()->alsoDestroy = roots[180];
  roots[190]->AddComponent<Reacher>()->alsoDestroy = roots[5];
  auto* child = s.CreateObject("child", roots[20]);
  roots[20]->AddComponent<Reacher>()->liftOut = child;
  s.EndBatch();

  s.Clear();
  s.CollectGarbage();
  EXPECT_EQ(RootNames(s), (std::vector<std::string>{"r3", "r150"}));
  EXPECT_EQ(s.FindPath("/r180"), nullptr);

  // The scene goes on working: a new root is found and a second clear keeps the kept ones.
  s.CreateObject("next");
  ASSERT_NE(s.FindPath("/next"), nullptr);
  s.Clear();
  s.CollectGarbage();
  EXPECT_EQ(RootNames(s), (std::vector<std::string>{"r3", "r150"}));
}

}  // namespace
