// Groups and "all:" selectors in scene files: a list says "the hands" once instead of spelling
// out every hand's path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "tests/platform/scene_load_failure.h"

namespace sp {
namespace {

// A component without fields: it is only there to be found by type, by "all:Catch" and by lists of
// Ref<Catch>.
class Catch : public Component {
 public:
  SP_COMPONENT(Catch)
};

// Offers one field for each way a selector can be met: a list of objects, a list of components, a
// list of plain strings and a single reference. Only the two reference lists expand selectors.
class Lister : public Component {
 public:
  SP_COMPONENT(Lister)
  std::vector<Ref<GameObject>> objects;
  // A selector in this list yields each matched object's Catch, so every member of a group named
  // here must have one.
  std::vector<Ref<Catch>> catchers;
  std::vector<std::string> words;
  // A single reference has room for one object, so a group here is an error even if the group has
  // one member.
  Ref<GameObject> one;
  void Describe(Fields& f) override {
    f.Field("objects", objects);
    f.Field("catchers", catchers);
    f.Field("words", words);
    f.Field("one", one);
  }
};

// These namespace-scope objects register the types before main runs the tests. The names are the
// ones the JSON uses after "type" and "all:".
RegisterComponent<Catch> regCatch("Catch");
RegisterComponent<Lister> regLister("Lister");

// Two pupils from one template, whose hands join "hands" in the template; a shelf joins "places"
// through its own node, a pupil's body through the instance's "set", and a box after them all.
std::string Scene_(const std::string& listerFields, const std::string& extraNodes = "") {
  // listerFields follows a comma, so it must be at least one whole field without a leading comma.
  // extraNodes follows Leo inside Room's children, so it must bring its own leading comma or be
  // empty.
  return R"({"scene": "Groups", "templates": {
      "Pupil": {"children": [{"name": "Body", "children": [
        {"name": "LeftHand", "groups": ["hands"], "components": [{"type": "Catch"}]},
        {"name": "RightHand", "groups": ["hands"], "components": [{"type": "Catch"}]}]}]}},
    "objects": [
      {"name": "Lists", "components": [{"type": "Lister", )" +
         listerFields + R"(}]},
      {"name": "Room", "children": [
        {"template": "Pupil", "name": "Mia", "groups": ["pupils"], "set": {"Body": {"groups": ["places"]}}},
        {"name": "Shelf", "groups": ["places", "wood"], "components": [{"type": "Catch"}]},
        {"template": "Pupil", "name": "Leo", "groups": ["pupils"]})" +
         extraNodes + R"(]},
      {"name": "Box", "groups": ["wood"], "components": [{"type": "Catch"}]}]})";
}

// An empty reference becomes "null", so a lost object shows up as a mismatch in the compared list
// instead of crashing the test.
std::vector<std::string> Paths(const std::vector<Ref<GameObject>>& list) {
  std::vector<std::string> out;
  for (auto& r : list) out.push_back(r ? r->Path() : "null");
  return out;
}

// Registers the platform's own components beside the two above and turns the log echo off for the
// length of each test. The echo is a global switch, so TearDown has to turn it on again for tests
// that follow.
class SceneFileGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPlatformComponents();
    SetLogEcho(false);
  }
  void TearDown() override { SetLogEcho(true); }
};

// Six entries become twelve: Box 1, places 2, hands 4, Room 1, Leo's catchers 2, wood 2. Each
// expansion takes the place of its entry and repeats are kept: Shelf, Box and both of Leo's hands
// appear twice.
TEST_F(SceneFileGroupsTest, SelectorsExpandInPlaceInDocumentOrder) {
  Scene scene;
  SceneLoadResult r = LoadSceneJson(scene, Scene_(R"(
      "objects": ["/Box", "group:places", "group:hands", "/Room", "all:Catch under /Room/Leo", "group:wood"],
      "catchers": ["all:Catch"], "words": ["group:hands"])"),
                                    "groups.json");
  ASSERT_TRUE(r.ok) << r.errors[0];
  auto* l = scene.FindPath("/Lists")->GetComponent<Lister>();
  // "places": the body (joined through "set") comes before the shelf because it comes first in
  // the file, whatever the order of joining.
  EXPECT_EQ(Paths(l->objects), (std::vector<std::string>{
                                   "/Box", "/Room/Mia/Body", "/Room/Shelf", "/Room/Mia/Body/LeftHand",
                                   "/Room/Mia/Body/RightHand", "/Room/Leo/Body/LeftHand", "/Room/Leo/Body/RightHand",
                                   "/Room", "/Room/Leo/Body/LeftHand", "/Room/Leo/Body/RightHand", "/Room/Shelf", "/Box"}));
  // "all:Catch" without "under" searches the whole scene, so Box, which lies outside Room, is
  // among the six.
  std::vector<std::string> catchers;
  for (auto& c : l->catchers) catchers.push_back(c->gameObject()->Path());
  EXPECT_EQ(catchers, (std::vector<std::string>{"/Room/Mia/Body/LeftHand", "/Room/Mia/Body/RightHand", "/Room/Shelf",
                                                "/Room/Leo/Body/LeftHand", "/Room/Leo/Body/RightHand", "/Box"}));
  // In a list of strings a selector is only text.
  EXPECT_EQ(l->words, (std::vector<std::string>{"group:hands"}));
}

// The only Lister sits on /Lists, outside /Room, so the middle entry vanishes and three entries
// become two. The type itself is registered; an unregistered one is an error, as the broken cases
// show.
TEST_F(SceneFileGroupsTest, SelectorThatMatchesNothingUnderAPathGivesAnEmptyPart) {
  Scene scene;
  SceneLoadResult r = LoadSceneJson(scene, Scene_(R"("objects": ["/Box", "all:Lister under /Room", "/Room"])"), "g.json");
  ASSERT_TRUE(r.ok) << r.errors[0];
  EXPECT_EQ(Paths(scene.FindPath("/Lists")->GetComponent<Lister>()->objects), (std::vector<std::string>{"/Box", "/Room"}));
}

// The "set" keys apply in the order written: the group first turns off both of Sam's hands, then
// the path turns the right one back on. In the other order both would end inactive.
TEST_F(SceneFileGroupsTest, OneSetChangesEveryMemberOfAGroupInTheCopy) {
  Scene scene;
  SceneLoadResult r = LoadSceneJson(scene, Scene_(R"("words": [])", R"(, {"template": "Pupil", "name": "Sam",
      "set": {"group:hands": {"active": false, "components": {"Catch": {}}}, "Body/RightHand": {"active": true}}})"),
                                    "g.json");
  ASSERT_TRUE(r.ok) << r.errors[0];
  EXPECT_FALSE(scene.FindPath("/Room/Sam/Body/LeftHand")->activeSelf());
  EXPECT_TRUE(scene.FindPath("/Room/Sam/Body/RightHand")->activeSelf());  // a later change wins
  EXPECT_TRUE(scene.FindPath("/Room/Mia/Body/LeftHand")->activeSelf());   // only inside the copy
}

// Every message leads from file to object to field and index, and the tests compare that wording,
// so rewording a loader message means changing the table too.
TEST_F(SceneFileGroupsTest, BrokenGroupsNameFileObjectAndField) {
  struct Case {
    const char* what;
    std::string json;
    std::string expect;
  };
  // Mia's hands have a Catch but Mia herself does not, so "group:pupils" fails: children are not
  // searched. Sam's left hand already joins "hands" in the template, so naming it again in "set"
  // is a duplicate, because "set" adds to the groups. "group:feet" in a "set" is looked up among
  // the copy's objects only.
  const std::vector<Case> cases = {
      {"unknown group", Scene_(R"("objects": ["/Box", "group:feet"])"),
       "g.json: /Lists: Lister.objects[1]: no group 'feet' (groups: hands, places, pupils, wood)"},
      {"member without the component", Scene_(R"("catchers": ["group:pupils"])"),
       "g.json: /Lists: Lister.catchers[0] (group:pupils): /Room/Mia has no Catch"},
      {"a selector as a single reference", Scene_(R"("one": "group:hands")"),
       "g.json: /Lists: Lister.one: 'group:hands' stands for several objects; it can only be an element of a list"},
      {"unknown component type", Scene_(R"("objects": ["all:Catcher under /Room"])"),
       "g.json: /Lists: Lister.objects[0]: no component type 'Catcher'"},
      {"all: without a type", Scene_(R"("objects": ["all: under /Room"])"),
       "g.json: /Lists: Lister.objects[0]: expected \"all:Type\" or \"all:Type under /Path\""},
      {"all: under a missing path", Scene_(R"("objects": ["all:Catch under /Attic"])"),
       "g.json: /Lists: Lister.objects[0]: no object 'Attic' at the top of the scene"},
      {"bad group name", Scene_(R"("words": [])", R"(, {"name": "Odd", "groups": ["left hand"]})"),
       "g.json: /Room/Odd: groups[0]: a group name holds letters, digits, '_' and '-', got 'left hand'"},
      {"groups not a list", Scene_(R"("words": [])", R"(, {"name": "Odd", "groups": "hands"})"),
       "g.json: /Room/Odd: groups: expected a list of group names"},
      {"joined twice through a set",
       Scene_(R"("words": [])", R"(, {"template": "Pupil", "name": "Sam", "set": {"Body/LeftHand": {"groups": ["hands"]}}})"),
       "g.json: /Room/Sam: set[\"Body/LeftHand\"].groups[0]: the object already joins group 'hands'"},
      {"a set on a group no object of the copy joins",
       Scene_(R"("words": [])", R"(, {"template": "Pupil", "name": "Sam", "set": {"group:feet": {"active": false}}})"),
       "g.json: /Room/Sam: set[\"group:feet\"]: no object of the copy joins group 'feet'"},
  };
  for (const Case& c : cases) {
    // The checks run inside a shared helper, so without this trace a failure would not tell which
    // case it came from.
    SCOPED_TRACE(c.what);
    ExpectLoadFailure(c.json, "g.json", c.expect);
  }
}

}  // namespace
}  // namespace sp
