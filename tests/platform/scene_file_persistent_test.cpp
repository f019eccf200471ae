// A scene opened again while an object from its first visit lives on (the background music) refers
// to the object it creates itself, and still reaches the kept one when it has none of its own.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/scene_file.h"

namespace {

class Pointer : public sp::Component {
 public:
  SP_COMPONENT(Pointer)
  sp::Ref<sp::GameObject> target;
  void Describe(sp::Fields& f) override { f.Field("target", target); }
};

TEST(SceneFileKeptObjects, OwnObjectsComeFirstAndKeptOnesStayReachable) {
  sp::RegisterComponent<Pointer>("Pointer");
  sp::Engine engine;
  sp::Scene& scene = engine.scene();
  sp::GameObject* kept = scene.CreateObject("BGMusic");
  scene.DontDestroyOnLoad(kept);
  scene.CreateObject("Ads");
  scene.DontDestroyOnLoad(scene.FindPath("/Ads"));

  auto r = sp::LoadSceneJson(scene, R"({"scene": "Menu", "objects": [
      {"name": "BGMusic"},
      {"name": "Menu", "components": [{"type": "Pointer", "target": "/BGMusic"}]},
      {"name": "Banner", "components": [{"type": "Pointer", "target": "/Ads"}]}]})", "menu.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  auto* menu = scene.FindPath("/Menu")->GetComponent<Pointer>();
  ASSERT_TRUE(menu->target);
  EXPECT_NE(menu->target.get(), kept) << "the file's own music object, not the kept one";
  EXPECT_EQ(scene.FindPath("/Banner")->GetComponent<Pointer>()->target.get(), scene.roots()[1]);

  // Two objects of the file's own with one name are still an error.
  auto bad = sp::LoadSceneJson(scene, R"({"scene": "Menu", "objects": [
      {"name": "Twin"}, {"name": "Twin"},
      {"name": "Menu2", "components": [{"type": "Pointer", "target": "/Twin"}]}]})", "twins.json");
  EXPECT_FALSE(bad.ok);
}

}  // namespace
