/*
 * Loads small scenes from JSON text, turns each into its canonical description and compares those
 * texts and their hashes. Two spellings of one scene have to agree in both, while one small edit
 * has to change both. Digest does the loading and describing for both tests, so each test deals
 * only in scene text. The second test puts two components of one type on an object and checks that
 * the description tells which one a reference holds.
 */
#include "platform/scene_digest.h"

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/scene_file.h"

namespace sp {
namespace {

// The scene lives only inside this call, so two digests can agree only through what the text says,
// not through shared objects or addresses.
std::string Digest(const std::string& json) {
  Scene scene;
  SceneLoadResult r = LoadSceneJson(scene, json, "digest.json");
  // EXPECT rather than ASSERT, because a googletest ASSERT returns without a value and so cannot
  // stand in a function that returns a string.
  EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  return DescribeSceneCanonical(scene);
}

// A shelf with two points and a button that calls an operation on each: the same scene written
// out in full, and through a template with a "set".
const char* kSpelledOut = R"({"scene": "S", "objects": [
  {"name": "Shelf", "position": [1, 2], "components": [
     {"type": "Button", "clickTargets": ["./P1", "./P2"], "clickOperations": ["Open", "Close"]}],
   "children": [{"name": "P1", "position": [0, 0.5]}, {"name": "P2", "active": false}]}]})";
// The template differs on purpose: it says "Shut" and gives P1 no position. The "set" corrects
// both, so the texts agree only if overrides are applied before describing.
const char* kTemplated = R"({"scene": "S", "templates": {"Shelf": {"components": [
     {"type": "Button", "clickTargets": ["./P1", "./P2"], "clickOperations": ["Open", "Shut"]}],
   "children": [{"name": "P1"}, {"name": "P2", "active": false}]}},
  "objects": [{"template": "Shelf", "position": [1, 2],
    "set": {".": {"components": {"Button": {"clickOperations": ["Open", "Close"]}}}, "P1": {"position": [0, 0.5]}}}]})";

TEST(SceneDigest, SameSceneWrittenTwoWaysGivesOneTextAndAnyChangeAnother) {
  RegisterPlatformComponents();
  const std::string a = Digest(kSpelledOut);
  EXPECT_EQ(a, Digest(kTemplated));
  EXPECT_EQ(HashSceneDescription(a), HashSceneDescription(Digest(kTemplated)));
  // The file's "./P1" is described as the full path /Shelf/P1, so the way a reference was written
  // leaves no trace.
  EXPECT_NE(a.find("clickTargets = [/Shelf/P1, /Shelf/P2]"), std::string::npos) << a;

  struct Change {
    const char* what;
    std::string from, to;
  };
  // Each "from" has to occur in kSpelledOut character for character, spaces included. In the tiny
  // move, floats near 0.5 lie about 0.00000006 apart, so 0.5000001 is still another value.
  const std::vector<Change> changes = {
      {"list order", R"(["./P1", "./P2"])", R"(["./P2", "./P1"])"},
      {"a string in a list", R"("Close")", R"("Closed")"},
      {"a tiny move", "[0, 0.5]", "[0, 0.5000001]"},
      {"activity", R"("active": false)", R"("active": true)"},
      {"child order", R"({"name": "P1", "position": [0, 0.5]}, {"name": "P2", "active": false})",
       R"({"name": "P2", "active": false}, {"name": "P1", "position": [0, 0.5]})"},
  };
  for (const Change& c : changes) {
    std::string changed = kSpelledOut;
    auto at = changed.find(c.from);
    // Without this stop a stale "from" would make replace throw out_of_range instead of naming the
    // case.
    ASSERT_NE(at, std::string::npos) << c.what;
    changed.replace(at, c.from.size(), c.to);
    const std::string b = Digest(changed);
    EXPECT_NE(a, b) << c.what;
    EXPECT_NE(HashSceneDescription(a), HashSceneDescription(b)) << c.what;
  }
}

class Speaker : public Component {
 public:
  SP_COMPONENT(Speaker)
  Ref<AudioSource> source;
  void Describe(Fields& f) override { f.Field("source", source); }
};
RegisterComponent<Speaker> regSpeaker("Speaker");

// The Radio holds two AudioSources, the second named Loop; pick is the reference by which the
// Speaker chooses one.
std::string SpeakerPicking(const std::string& pick) {
  return R"({"scene": "S", "objects": [{"name": "Radio", "components": [{"type": "AudioSource"},
    {"type": "AudioSource", "name": "Loop"}, {"type": "Speaker", "source": ")" + pick + R"("}]}]})";
}

TEST(SceneDigest, AReferenceShowsWhichOfSeveralComponentsItHolds) {
  RegisterPlatformComponents();
  const std::string second = Digest(SpeakerPicking(".#1"));
  // Index 1 and the name Loop mean the same component, so the spelling must not show. A bare "."
  // means the first one, the same as "#0".
  EXPECT_EQ(second, Digest(SpeakerPicking(".#Loop")));
  EXPECT_NE(second, Digest(SpeakerPicking(".")));
  EXPECT_EQ(Digest(SpeakerPicking(".")), Digest(SpeakerPicking(".#0")));
}

}  // namespace
}  // namespace sp
