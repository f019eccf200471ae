/*
 * Checks the scene loader from JSON to living objects: fields, templates, references, animation
 * clips, error messages, run-time copies, the dump and loading by name. Two registered components
 * carry the checks: Probe has a field of nearly every kind and records what it saw when it woke,
 * and Socket is something to refer to. Good input must be complete before the first Awake; broken
 * input must report its errors and leave the scene empty. The fixture makes the named assets and
 * zeroes the shared wake counter before each test, and the tests rely on both.
 */
#include "platform/scene_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/instantiate.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene_dump.h"

namespace sp {
namespace {

// SP_SOURCE_DIR comes from the build, so the data files are found whatever directory the tests are
// started from.
const std::string kScenes = std::string(SP_SOURCE_DIR) + "/tests/platform/data/scenes";

// The target for component references. slots tells two Sockets on one object apart, and first lets
// a Socket point back into its own tree.
class Socket : public Component {
 public:
  SP_COMPONENT(Socket)
  int slots = 0;
  Ref<GameObject> first;
  void Describe(Fields& f) override {
    f.Field("slots", slots);
    f.Field("first", first);
  }
};

enum class Mood { Calm, Happy, Sad };

// Has a field for each kind of value the loader reads. The defaults differ from what the good file
// sets, so a field the loader skipped is noticed.
class Probe : public Component {
 public:
  SP_COMPONENT(Probe)
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string label;
  Vec2 offset;
  Color tint;
  // Sprites and clips are plain pointers, which the tests compare with the one Assets returns for
  // the same name.
  const Sprite* sprite = nullptr;
  const AudioClip* clip = nullptr;
  Mood mood = Mood::Calm;
  Ref<GameObject> target;
  Ref<Socket> socket;
  std::vector<Ref<GameObject>> points;
  std::vector<int> numbers;

  // Shared by all Probes and all tests, so it only means something counted from a point where it
  // was set to zero.
  static inline int awakes = 0;
  // What Awake saw: the loader promises every field, references included, before any wakes.
  std::string labelAtAwake;
  GameObject* targetAtAwake = nullptr;
  // Only records what it sees. The tests compare later, when a failure can be reported against the
  // right case.
  void Awake() override {
    ++awakes;
    labelAtAwake = label;
    targetAtAwake = target.get();
  }
  // The one list of fields that loading and Instantiate both depend on: a member left out here is
  // unknown to files and not carried over to copies.
  void Describe(Fields& f) override {
    f.Field("flag", flag);
    f.Field("count", count);
    f.Field("speed", speed);
    f.Field("label", label);
    f.Field("offset", offset);
    f.Field("tint", tint);
    f.Field("sprite", sprite);
    f.Field("clip", clip);
    // Only names are passed, so a name's place in the list has to be its value: Happy stands at 1
    // and is Mood::Happy. Reordering the enum means reordering this list.
    f.Enum("mood", mood, {"Calm", "Happy", "Sad"});
    f.Field("target", target);
    f.Field("socket", socket);
    f.Field("points", points);
    f.Field("numbers", numbers);
  }
};

// Registered before main runs, under the names the JSON gives as "type".
RegisterComponent<Socket> regSocket("Socket");
RegisterComponent<Probe> regProbe("Probe");

class SceneFileTest : public ::testing::Test {
 protected:
  // The assets have to exist before a file that names them is loaded, because a missing one is a
  // load error, not a null pointer.
  void SetUp() override {
    RegisterPlatformComponents();
    Assets::MakeSprite("test/bed", 200, 100);
    Assets::MakeSprite("test/pillow", 100, 100);
    Assets::MakeClip("test/pop", 0.2f);
    Probe::awakes = 0;
    SetLogEcho(false);
  }
  void TearDown() override { SetLogEcho(true); }

  // Puts every error on its own line for a failure message; an empty list gives an empty string.
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += "  " + l + "\n";
    return s;
  }
};

// Follows the good file through each loader feature in turn: plain fields, references, a template
// with overrides and an included template.
TEST_F(SceneFileTest, GoodFileBuildsTemplatesOverridesAndReferences) {
  Scene scene;
  SceneLoadResult r = LoadSceneFile(scene, kScenes + "/Good Scene.json");
  ASSERT_TRUE(r.ok) << Joined(r.errors);
  EXPECT_EQ(r.sceneName, "Good Scene");
  EXPECT_EQ(scene.name, "Good Scene");

  GameObject* bed = scene.FindPath("/Room/Bed");
  GameObject* shelf = scene.FindPath("/Room/Shelf");
  // Everything below dereferences these two, so the test stops here if either is missing.
  ASSERT_TRUE(bed && shelf);
  EXPECT_EQ(bed->tag, "Bed");
  EXPECT_EQ(bed->layer, 8);
  EXPECT_EQ(bed->localScale(), Vec3(2, 1, 1));

  auto* p = bed->GetComponent<Probe>();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->count, 3);
  EXPECT_FLOAT_EQ(p->speed, 1.5f);
  EXPECT_EQ(p->offset, Vec2(1, 2));
  EXPECT_EQ(p->tint, Color::Bytes(255, 0, 0, 128));
  EXPECT_EQ(p->sprite, Assets::GetSprite("test/bed"));
  EXPECT_EQ(p->clip, Assets::GetClip("test/pop"));
  EXPECT_EQ(p->mood, Mood::Happy);
  EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
  // Forward references: the shelf comes after the bed in the file.
  EXPECT_EQ(p->target.get(), shelf);
  // The file gives a path to an object, but the field wants a Socket, so the loader takes that
  // component from the object the path reaches.
  EXPECT_EQ(p->socket.get(), shelf->GetComponent<Socket>());
  ASSERT_EQ(p->points.size(), 2u);
  EXPECT_EQ(p->points[0].get(), scene.FindPath("/Room/Shelf/Point1"));
  EXPECT_EQ(p->points[1].get(), scene.FindPath("/Room/Shelf/Point2"));
  // One Awake for the whole file. The two values saved during it show that text and a forward
  // reference were already in place, which needs all objects built and all references resolved
  // before waking starts.
  EXPECT_EQ(Probe::awakes, 1);
  EXPECT_EQ(p->labelAtAwake, "hi");
  EXPECT_EQ(p->targetAtAwake, shelf);

  // The template instance: its own position, a relative reference inside the copy, a "set".
  EXPECT_EQ(shelf->localPosition(), Vec3(3, 1, 0));
  EXPECT_EQ(shelf->GetComponent<Socket>()->first.get(), shelf->Find("Point1"));
  // The two points are read relative to the shelf, so these are positions inside the copy,
  // unaffected by the shelf's own 3, 1.
  EXPECT_EQ(shelf->Find("Point2")->localPosition(), Vec3(2, 0, 0));
  EXPECT_EQ(shelf->Find("Point1")->localPosition(), Vec3(-1, 0, 0));

  // The included template, renamed, with a component field and a child's activity changed.
  GameObject* pillow = scene.FindPath("/Room/Pillow2");
  ASSERT_TRUE(pillow);
  EXPECT_EQ(pillow->GetComponent<SpriteRenderer>()->sortingOrder, 7);
  EXPECT_EQ(pillow->GetComponent<SpriteRenderer>()->sprite, Assets::GetSprite("test/pillow"));
  ASSERT_TRUE(pillow->Find("Shadow"));
  EXPECT_FALSE(pillow->Find("Shadow")->activeSelf());
  EXPECT_EQ(pillow->Find("Shadow")->GetComponent<SpriteRenderer>()->sortingOrder, 1);
}

// One broken input with the pieces of message it must produce. A piece may be the start of a line,
// which lets a case leave out details such as the JSON parser's own wording.
struct BrokenCase {
  const char* what;
  std::string json;
  std::vector<std::string> expect;  // each must appear in some error line
};

// A room with one object "Box" holding a Probe whose fields the case writes.
std::string BoxWith(const std::string& probeFields, const std::string& moreChildren = "") {
  // The comma before the fields is added only when there are some, so probeFields comes without
  // one. moreChildren follows the Box directly and has to start with its own comma.
  return R"({"scene": "Broken", "objects": [{"name": "Room", "children": [
           {"name": "Box", "components": [{"type": "Probe")" +
         (probeFields.empty() ? "" : ", " + probeFields) + "}]}" + moreChildren + "]}]}";
}

std::string WithTemplates(const std::string& roomChildren) {
  // A and B contain each other, which makes the cycle. T carries a Probe whose count is the text
  // "x", so the error lies in the template and not in the object that uses it.
  return R"({"scene": "Broken", "templates": {
      "A": {"children": [{"name": "Inner", "template": "B"}]},
      "B": {"children": [{"template": "A"}]},
      "T": {"children": [{"name": "Inner", "components": [{"type": "Probe", "count": "x"}]}]}},
    "objects": [{"name": "Room", "children": [)" +
         roomChildren + "]}]}";
}

// A sibling of the Box with two Sockets, the second named, and a named sprite.
const std::string kRack = R"(, {"name": "Rack", "components": [{"type": "Socket", "slots": 1},
    {"type": "Socket", "name": "Spare", "slots": 2}, {"type": "SpriteRenderer", "name": "Look"}]})";

TEST_F(SceneFileTest, ReferencesPickOneComponentByIndexOrName) {
  struct Case {
    const char* ref;
    int slots;  // of the Socket the Probe ends up with
  };
  // No pick and "#0" both give the first Socket, with 1 slot; "#1" and "#Spare" give the second,
  // with 2. "../Rack" starts at the Box, goes up to Room and down to its sibling.
  const Case cases[] = {{"/Room/Rack", 1}, {"/Room/Rack#0", 1}, {"/Room/Rack#1", 2}, {"../Rack#Spare", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref);
    // A new scene for each case, so that "/Room" never meets the room of the case before.
    Scene scene;
    SceneLoadResult r = LoadSceneJson(scene, BoxWith(std::string(R"("socket": ")") + c.ref + "\"", kRack), "rack.json");
    ASSERT_TRUE(r.ok) << Joined(r.errors);
    Socket* got = scene.FindPath("/Room/Box")->GetComponent<Probe>()->socket.get();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->gameObject(), scene.FindPath("/Room/Rack"));
    EXPECT_EQ(got->slots, c.slots);
  }
}

// A load is all or nothing: whatever is wrong, the scene must be as empty afterwards as before.
// The messages are compared as text, so they are part of what the loader promises.
TEST_F(SceneFileTest, BrokenFilesNameFileObjectAndFieldAndLeaveNothing) {
  const std::vector<BrokenCase> cases = {
      {"component index beyond the object's", BoxWith(R"("socket": "/Room/Rack#2")", kRack),
       {"broken.json: /Room/Box: Probe.socket: /Room/Rack has no Socket #2 (it has 2, counted from #0)"}},
      {"component name not given", BoxWith(R"("socket": "/Room/Rack#Spares")", kRack),
       {"broken.json: /Room/Box: Probe.socket: /Room/Rack has no component named 'Spares'"}},
      {"named component of another type", BoxWith(R"("socket": "/Room/Rack#Look")", kRack),
       {"broken.json: /Room/Box: Probe.socket: the component named 'Look' on /Room/Rack is a SpriteRenderer, not a Socket"}},
      {"component picked for an object field", BoxWith(R"("points": ["/Room/Rack#1"])", kRack),
       {"broken.json: /Room/Box: Probe.points[0]: '#1' picks a component, but this field refers to an object"}},
      {"nothing after '#'", BoxWith(R"("socket": "../Rack#")", kRack),
       {"broken.json: /Room/Box: Probe.socket: nothing after '#'"}},
      {"two components share a name",
       BoxWith("", R"(, {"name": "Rack", "components": [{"type": "Socket", "name": "S"}, {"type": "Socket", "name": "S"}]})"),
       {"broken.json: /Room/Rack: Socket.name: another component of this object is named 'S'"}},
      {"component name not a name", BoxWith("", R"(, {"name": "Rack", "components": [{"type": "Socket", "name": 5}]})"),
       {"broken.json: /Room/Rack: components[0].name: expected a component name without '#' or '/', got 5"}},
      {"a template's component renamed",
       WithTemplates(R"({"name": "Inst", "template": "T", "set": {"Inner": {"components": {"Probe": {"name": "P"}}}}})"),
       {"broken.json: /Room/Inst: set[\"Inner\"].components.Probe.name: a component's name cannot be changed"}},
      {"object name with '#'", BoxWith("", R"(, {"name": "Rack#2"})"),
       {"broken.json: /Room/Rack#2: name: an object name cannot hold '#'"}},
      {"unknown type",
       R"({"scene": "Broken", "objects": [{"name": "Room", "children": [{"name": "Box", "components": [{"type": "Nope"}]}]}]})",
       {"broken.json: /Room/Box: Nope: unknown component type 'Nope'"}},
      {"unknown field", BoxWith(R"("colour": 1)"), {"broken.json: /Room/Box: Probe.colour: unknown field"}},
      {"wrong type", BoxWith(R"("flag": "yes")"),
       {"broken.json: /Room/Box: Probe.flag: expected true or false, got \"yes\""}},
      {"int given 1.5", BoxWith(R"("count": 1.5)"),
       {"broken.json: /Room/Box: Probe.count: expected a whole number, got 1.5"}},
      {"bad colour", BoxWith(R"("tint": "#ff00")"), {"broken.json: /Room/Box: Probe.tint: expected \"#rrggbb\""}},
      {"unknown enum value", BoxWith(R"("mood": "Angry")"),
       {"broken.json: /Room/Box: Probe.mood: no value 'Angry' (one of Calm, Happy, Sad)"}},
      {"missing asset", BoxWith(R"("sprite": "test/missing")"),
       {"broken.json: /Room/Box: Probe.sprite: no sprite 'test/missing'"}},
      {"broken path", BoxWith(R"("target": "../Nowhere")"),
       {"broken.json: /Room/Box: Probe.target: no object 'Nowhere' under /Room"}},
      {"path without a start", BoxWith(R"("target": "Room")"),
       {"broken.json: /Room/Box: Probe.target: a path starts with '/', './' or '../'"}},
      {"ambiguous path", BoxWith(R"("target": "/Room/Twin/Leaf")", R"(, {"name": "Twin"}, {"name": "Twin"})"),
       {"broken.json: /Room/Box: Probe.target: ambiguous path '/Room/Twin/Leaf': 2 objects named 'Twin'"}},
      {"component missing on target", BoxWith(R"("socket": "/Room")"),
       {"broken.json: /Room/Box: Probe.socket: /Room has no Socket"}},
      {"bad list element", BoxWith(R"("points": ["/Room", 5])"),
       {"broken.json: /Room/Box: Probe.points[1]: expected a path"}},
      {"layer by number", R"({"scene": "Broken", "objects": [{"name": "Room", "layer": 8}]})",
       {"broken.json: /Room: layer: expected a layer name"}},
      {"missing template", WithTemplates(R"({"name": "G", "template": "Ghost"})"),
       {"broken.json: /Room/G: template: no template 'Ghost'"}},
      {"template cycle", WithTemplates(R"({"name": "Loop", "template": "A"})"),
       {"broken.json: /Room/Loop/Inner/A: template: template cycle: A -> B -> A"}},
      {"error inside a template instance", WithTemplates(R"({"name": "Inst", "template": "T"})"),
       {"broken.json: /Room/Inst/Inner: Probe.count: expected a whole number, got \"x\" (in template 'T')"}},
      {"set names a missing child", WithTemplates(R"({"name": "Inst", "template": "T", "set": {"Nope": {"active": false}}})"),
       {"broken.json: /Room/Inst: set[\"Nope\"]: no object 'Nope' under '.'"}},
      {"key given twice", BoxWith(R"("count": 1, "count": 2)"),
       {"broken.json: objects[0].children[0].components[0]: key 'count' given twice"}},
      {"not JSON at all", "{\"scene\": \"Broken\",\n \"objects\": [\n {\"name\": ]}",
       {"broken.json: top level: not valid JSON: parse error at line 3, column"}},
      {"every error, not only the first", BoxWith(R"("count": 2.5, "target": "./Nowhere", "speed": "fast")"),
       {"/Room/Box: Probe.count: expected a whole number", "/Room/Box: Probe.target: no object 'Nowhere'",
        "/Room/Box: Probe.speed: expected a number"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    SceneLoadResult r = LoadSceneJson(scene, c.json, "broken.json");
    EXPECT_FALSE(r.ok);
    // Every expected piece must turn up, in any line and any order; further errors are allowed.
    // The last case needs this, with three faults in one Probe that must all be reported by one
    // load.
    for (const auto& e : c.expect) {
      bool found = false;
      // Keeps an earlier match, so later lines that do not match cannot undo it.
      for (const auto& line : r.errors) found = found || line.find(e) != std::string::npos;
      EXPECT_TRUE(found) << "expected an error containing\n  " << e << "\ngot\n" << Joined(r.errors);
    }
    // No objects, no scene name and no Awake: a caller can load into a scene without having to
    // tidy up after a failure.
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_TRUE(scene.name.empty());
    EXPECT_EQ(Probe::awakes, 0);
  }
}

TEST_F(SceneFileTest, ErrorsAreCappedWithACount) {
  std::string fields;
  // Writes 60 unknown fields, f0 to f59, with a comma before each but the first. Each gives an
  // error of its own.
  for (int i = 0; i < 60; ++i) fields += (i ? ", " : "") + std::string("\"f") + std::to_string(i) + "\": 1";
  Scene scene;
  SceneLoadResult r = LoadSceneJson(scene, BoxWith(fields), "broken.json");
  // 50 errors are kept and one line tells of the rest: 60 - 50 = 10, so 51 lines in all.
  ASSERT_EQ(r.errors.size(), 51u);
  EXPECT_EQ(r.errors.back(), "... and 10 more errors");
}

TEST_F(SceneFileTest, AnimatorClipsHaveTheirOwnStrictForm) {
  // Stops inside the open "clips" list. Each use adds a clip and then closes the clips, the
  // component, the object and the file.
  const std::string base = R"({"scene": "Anim", "objects": [{"name": "Hero", "children": [{"name": "Hand"}],
    "components": [{"type": "Animator", "speed": 2, "clips": [)";
  Scene scene;
  // The two curves differ in the kind of key: rotation keys pair a time with a number, sprite keys
  // pair it with an asset name or null.
  SceneLoadResult r = LoadSceneJson(scene, base + R"(
      {"name": "Wave", "length": 0.5, "loop": true,
       "curves": [{"path": "Hand", "property": "rotation", "keys": [[0, 0], [0.25, 20]]},
                  {"property": "sprite", "keys": [[0, "test/bed"], [0.5, null]]}],
       "events": [{"time": 0.25, "operation": "OnWave"}]}]}]}]})",
                                    "anim.json");
  ASSERT_TRUE(r.ok) << Joined(r.errors);
  auto* a = scene.FindPath("/Hero")->GetComponent<Animator>();
  ASSERT_EQ(a->clips.size(), 1u);
  const AnimationClip& c = a->clips[0];
  EXPECT_EQ(c.name, "Wave");
  EXPECT_FLOAT_EQ(c.length, 0.5f);
  EXPECT_TRUE(c.loop);
  ASSERT_EQ(c.curves.size(), 2u);
  EXPECT_EQ(c.curves[0].path, "Hand");
  EXPECT_FLOAT_EQ(c.curves[0].keys[1].value, 20);
  EXPECT_EQ(c.curves[1].keys[0].sprite, Assets::GetSprite("test/bed"));
  // A null key is a valid key without a sprite, not a missing asset.
  EXPECT_EQ(c.curves[1].keys[1].sprite, nullptr);
  ASSERT_EQ(c.events.size(), 1u);
  EXPECT_EQ(c.events[0].operation, "OnWave");
  EXPECT_FLOAT_EQ(a->speed, 2);

  // A scene of its own, so the count of 0 at the end speaks only of the failed load.
  Scene bad;
  r = LoadSceneJson(bad, base + R"({"name": "Wave", "curves": [{"property": "wobble", "keys": []}]}]}]}]})",
                    "anim.json");
  ASSERT_FALSE(r.ok);
  // The message counts down through clip and curve to the property, so an error deep inside a clip
  // can still be found in the file.
  EXPECT_NE(r.errors[0].find("anim.json: /Hero: Animator.clips[0].curves[0].property: no property 'wobble'"),
            std::string::npos)
      << Joined(r.errors);
  EXPECT_EQ(bad.objectCount(), 0u);
}

// Builds by hand a tree with references down, up and out of it, then copies it twice: to the top
// of the scene and under the original itself.
TEST_F(SceneFileTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
  Scene scene;
  GameObject* holder = scene.CreateObject("Holder");
  // Moves the parent off the origin so that local and world position differ: A is at 1, 0 locally
  // and at 5 + 1 = 6, 0 + 5 = 5 in the world.
  holder->SetLocalPosition({5, 5, 0});
  GameObject* outside = scene.CreateObject("Outside");
  GameObject* a = scene.CreateObject("A", holder);
  a->SetLocalPosition({1, 0, 0});
  a->tag = "Thing";
  GameObject* child = scene.CreateObject("Child", a);
  child->SetActive(false);
  auto* sock = child->AddComponent<Socket>();
  sock->slots = 4;
  // Points from the child up to the root of the tree. In the copy it must lead to the new root, so
  // references can be remapped only with both ends known.
  sock->first = a;
  auto* p = a->AddComponent<Probe>();
  p->count = 9;
  p->label = "copy me";
  p->mood = Mood::Sad;
  p->sprite = Assets::GetSprite("test/bed");
  p->numbers = {4, 5};
  p->target = child;
  p->socket = sock;
  // One reference into the copied tree and one out of it, in the same list, to show that each
  // element is judged by itself.
  p->points = {Ref<GameObject>(child), Ref<GameObject>(outside)};
  // Reset after the original is complete, so the count checked below belongs to the copy alone.
  Probe::awakes = 0;

  GameObject* copy = Instantiate(a);
  ASSERT_TRUE(copy);
  // Without a parent argument the copy goes to the top of the scene, not under Holder. It
  // therefore takes the world position as its own, or it would jump to 1, 0.
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(copy->position(), Vec3(6, 5, 0));  // the original's world pose
  EXPECT_EQ(copy->tag, "Thing");
  GameObject* copyChild = copy->Find("Child");
  ASSERT_TRUE(copyChild);
  EXPECT_FALSE(copyChild->activeSelf());
  auto* cp = copy->GetComponent<Probe>();
  ASSERT_TRUE(cp);
  EXPECT_EQ(cp->count, 9);
  EXPECT_EQ(cp->label, "copy me");
  EXPECT_EQ(cp->mood, Mood::Sad);
  EXPECT_EQ(cp->sprite, p->sprite);
  EXPECT_EQ(cp->numbers, p->numbers);
  // The same child reached three ways, as an object, through its Socket and in a list, and each
  // must lead to the copy's child.
  EXPECT_EQ(cp->target.get(), copyChild);
  EXPECT_EQ(cp->socket.get(), copyChild->GetComponent<Socket>());
  EXPECT_EQ(cp->points[0].get(), copyChild);
  EXPECT_EQ(cp->points[1].get(), outside);  // outside the copied tree: kept
  EXPECT_EQ(copyChild->GetComponent<Socket>()->slots, 4);
  EXPECT_EQ(copyChild->GetComponent<Socket>()->first.get(), copy);
  EXPECT_EQ(Probe::awakes, 1);  // the copy woke, with its fields in place
  EXPECT_EQ(cp->labelAtAwake, "copy me");
  // The original is untouched.
  EXPECT_EQ(p->target.get(), child);

  // Under a parent inside the original itself: the copy keeps the local pose and does not copy
  // itself.
  GameObject* nested = Instantiate(a, a);
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->parent(), a);
  EXPECT_EQ(nested->localPosition(), Vec3(1, 0, 0));
  // The copy holds just its own Child, while A now has Child and the copy. Had the copy been
  // attached before A's children were gone through, it would have been copied into itself.
  EXPECT_EQ(nested->childCount(), 1);
  EXPECT_EQ(a->childCount(), 2);
}

// The templates stay available after a load. The good file has to be loaded first, since that is
// where the names used here come from.
TEST_F(SceneFileTest, TemplatesOfTheLastFileInstantiateAtRunTime) {
  Scene scene;
  ASSERT_TRUE(LoadSceneFile(scene, kScenes + "/Good Scene.json").ok);
  GameObject* room = scene.FindPath("/Room");
  GameObject* shelf = InstantiateTemplate(scene, "Shelf", room);
  ASSERT_TRUE(shelf);
  EXPECT_EQ(shelf->parent(), room);
  // The reference inside the template leads to this copy's Point1, though the file's own shelf has
  // a Point1 as well.
  EXPECT_EQ(shelf->GetComponent<Socket>()->first.get(), shelf->Find("Point1"));
  EXPECT_TRUE(shelf->GetComponent<Socket>()->isActiveAndEnabled());
  GameObject* pillow = InstantiateTemplate(scene, "Pillow", nullptr);  // from the included file
  ASSERT_TRUE(pillow);
  // A null parent puts the instance at the top of the scene, so its path is only its name, taken
  // from the template.
  EXPECT_EQ(pillow->Path(), "/Pillow");

  // Has to exist before the failing call, whose only results are a null pointer and this log
  // message.
  LogCapture log;
  EXPECT_EQ(InstantiateTemplate(scene, "Ghost", room), nullptr);
  EXPECT_TRUE(log.Contains("no template 'Ghost'"));
}

TEST_F(SceneFileTest, DumpListsPathsWorldPositionsAndSortingRanges) {
  Scene scene;
  ASSERT_TRUE(LoadSceneFile(scene, kScenes + "/Good Scene.json").ok);
  // Parsed again instead of compared as text, so spacing and the order of keys do not matter.
  auto doc = nlohmann::json::parse(DumpSceneJson(scene));
  EXPECT_EQ(doc["scene"], "Good Scene");
  EXPECT_EQ(doc["camera"]["position"], nlohmann::json::array({0, 0, -10}));
  EXPECT_EQ(doc["camera"]["halfHeight"], 6);

  std::vector<std::string> paths;
  std::map<std::string, nlohmann::json> byPath;
  // Keeps the objects twice: the list checks their order, the map finds one by path whatever its
  // place.
  for (auto& o : doc["objects"]) {
    paths.push_back(o["path"]);
    byPath[o["path"]] = o;
  }
  // Each parent comes before its children, and a whole subtree is finished before the next sibling
  // begins.
  EXPECT_EQ(paths, (std::vector<std::string>{"/Room", "/Room/Bed", "/Room/Shelf", "/Room/Shelf/Point1",
                                             "/Room/Shelf/Point2", "/Room/Pillow2", "/Room/Pillow2/Shadow",
                                             "/Main Camera"}));
  EXPECT_EQ(byPath["/Room"]["parent"], nullptr);
  EXPECT_EQ(byPath["/Room/Shelf/Point2"]["parent"], "/Room/Shelf");
  // Offsets add up through the parents: 2 for the point and 3 for the shelf, which leaves 10 for
  // the room.
  EXPECT_EQ(byPath["/Room/Shelf/Point2"]["position"], nlohmann::json::array({15, 1, 0}));
  EXPECT_EQ(byPath["/Room/Bed"]["localScale"], nlohmann::json::array({2, 1, 1}));
  EXPECT_EQ(byPath["/Room/Pillow2/Shadow"]["position"], nlohmann::json::array({10, 1.5, 0}));
  // The dump shows an object's own switch. The inactive shadow is still listed, and its parent
  // stays active.
  EXPECT_EQ(byPath["/Room/Pillow2/Shadow"]["active"], false);
  EXPECT_EQ(byPath["/Room/Pillow2"]["activeInHierarchy"], true);
  // The range covers the object and what lies below it: 7 from the pillow and 1 from its shadow,
  // which counts although it is inactive and on another layer.
  EXPECT_EQ(byPath["/Room/Pillow2"]["sorting"],
            nlohmann::json({{"layer", "Default"}, {"minOrder", 1}, {"maxOrder", 7}}));
  EXPECT_EQ(byPath["/Room"]["sorting"]["maxOrder"], 7);
  EXPECT_EQ(byPath["/Room/Pillow2/Shadow"]["sorting"]["layer"], "Background");
  // The Bed's Probe holds a sprite, but that gives it no sorting range. contains is used because
  // operator[] would add a missing key as null.
  EXPECT_FALSE(byPath["/Room/Bed"].contains("sorting"));

  const std::string out = testing::TempDir() + "/scene_dump_test.json";
  ASSERT_TRUE(DumpSceneToFile(scene, out));
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  // The file must hold the same document as the string form, compared by value.
  EXPECT_EQ(nlohmann::json::parse(text.str()), doc);
  std::remove(out.c_str());
}

// Validation reports through the return value and fills the list of errors, without waking a
// component.
TEST_F(SceneFileTest, ValidationChecksWithoutWakingAndMatchesTheFileName) {
  std::vector<std::string> errors;
  EXPECT_TRUE(ValidateSceneFile(kScenes + "/Good Scene.json", &errors)) << Joined(errors);
  EXPECT_EQ(Probe::awakes, 0);
  // A scene is loaded by its file's name, so the "scene" inside has to match the name without
  // ".json".
  EXPECT_FALSE(ValidateSceneFile(kScenes + "/Misnamed Scene.json", &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("scene: the file names scene 'Another Name' but is the file of 'Misnamed Scene'"),
            std::string::npos)
      << errors[0];
  EXPECT_FALSE(ValidateSceneFile(kScenes + "/No Such Scene.json", &errors));
  // The same vector still held the naming error, yet the new message is now first: each call
  // starts the list afresh.
  EXPECT_NE(errors.at(0).find("cannot read"), std::string::npos);
}

TEST_F(SceneFileTest, SceneFolderServesLoadSceneByExactName) {
  Engine engine;
  // Has to come before LoadScene, because this is what ties scene names to the files in the
  // folder.
  InstallSceneFolder(kScenes);
  ASSERT_TRUE(SceneManager::LoadScene("Good Scene"));
  // LoadScene only accepts the request; the scene changes here.
  engine.ApplySceneChange();
  EXPECT_EQ(SceneManager::activeSceneName(), "Good Scene");
  EXPECT_TRUE(engine.scene().FindPath("/Room/Bed"));

  LogCapture log;
  // This path would lead back to the very same good file, yet it is refused: a scene is asked for
  // by plain name, never by a path.
  EXPECT_FALSE(SceneManager::LoadScene("../scenes/Good Scene"));
  EXPECT_TRUE(log.Contains("refused the scene name '../scenes/Good Scene'"));
  // A name without a file is turned down at the request, before any change of scene could clear
  // the current one.
  EXPECT_FALSE(SceneManager::LoadScene("No Such Scene"));
  EXPECT_TRUE(engine.scene().FindPath("/Room/Bed"));  // the refused loads left the scene alone
}

}  // namespace
}  // namespace sp
