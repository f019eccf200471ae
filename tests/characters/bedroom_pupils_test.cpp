// The shipped pupil and bar templates: what every pupil is made of, and a child's afternoon in the
// Bedroom with them (open the bar, sit a pupil on a bed, give her a book, put her back).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "characters/character_bar_controller.h"
#include "characters/character_button_notification_script.h"
#include "characters/character_manager.h"
#include "characters/register.h"
#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/scene_file.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/hooks.h"
#include "play/item_mover.h"
#include "play/register.h"
#include "play/state_saver_and_loader.h"

using namespace sp;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Loads the shared character templates, first beside a bare camera and then inside the Bedroom,
// and checks the result from outside. BedroomWithPupils turns the room file into scene text,
// PupilTemplates gives that text to a live engine, and MiaReadsOnTheBed plays pointer input until
// Mia lies in bed with a book. Two tests go on from there through the fixture's mia and book
// pointers: one sends her back to the bar, the other saves and reloads the room. The order of this
// array is the slot order, so one index names both a pupil and its place in the bar.
const char* kPupils[] = {"Mia", "Leo", "Aiko", "Sam", "Zara", "Omar"};
const std::string kScenes = std::string(SP_SOURCE_DIR) + "/assets/scenes";

// Slot 0 gives /Main Camera/CharacterBar/Slot0/Mia. The path holds only while the pupil stands in
// its own slot, and slot must be 0 to 5 because the array is indexed unchecked.
std::string BarPath(int slot) { return "/Main Camera/CharacterBar/Slot" + std::to_string(slot) + "/" + kPupils[slot]; }

// Looks at direct children only and returns the first match, or null. The pointer aims into the
// document, so it goes stale once the surrounding array grows.
json* Child(json& node, const std::string& name) {
  if (!node.contains("children")) return nullptr;
  for (auto& c : node["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}
// The first name is sought among the root objects and the later ones through Child; a missing step
// ends the walk with null. Dropping the leading slash keeps getline from handing out an empty
// first name.
json* At(json& objects, const std::string& path) {  // "/Room/Chair/Seat"
  std::stringstream ss(path.substr(1));
  std::string part;
  json* cur = nullptr;
  while (std::getline(ss, part, '/')) {
    if (!cur) {
      for (auto& o : objects)
        if (o.value("name", "") == part) cur = &o;
    } else {
      cur = Child(*cur, part);
    }
    if (!cur) return nullptr;
  }
  return cur;
}
// Expects components as an array of objects that each carry a type, and returns the first of that
// type or null.
json* Component(json& node, const std::string& type) {
  if (!node.contains("components")) return nullptr;
  for (auto& c : node["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

// The Bedroom as the room file has it, with the pupils, the bar and its button instanced the way
// the room is meant to carry them. Components of layers this test does not link are left out.
std::string BedroomWithPupils() {
  std::ifstream in(kScenes + "/4. Bedroom Scene.json");
  json d = json::parse(in);
  json& objects = d["objects"];
  // The bar is added only if the room does not carry it yet, so it cannot appear twice. The
  // closing quote in the search text keeps CharacterBarUI from counting as a match.
  if (d.dump().find("\"CharacterBar\"") == std::string::npos) {
    d["include"].push_back("common/characters.json");
    const json seats = {"/Room/Chair/Seat", "/Room/BedBlue/BlanketArea", "/Room/BedPink/BlanketArea"};
    json set = json::object();
    // The overrides are keyed by the path below the template's root, such as Slot0/Mia, and hand
    // each pupil the same three areas.
    for (int i = 0; i < 6; ++i)
      set["Slot" + std::to_string(i) + "/" + kPupils[i]] = {{"components", {{"CharacterManager", {{"arrayOfAreasToCollideWith", seats}}}}}};
    json* cam = At(objects, "/Main Camera");
    (*cam)["children"].push_back({{"template", "CharacterBar"}, {"set", set}});
    // Appending here can move the root objects in memory, so cam must not be used from this point
    // on.
    objects.push_back({{"template", "CharacterBarUI"}});
    // Neither pointer is checked, so all three seats must exist in the room file with a
    // PlacingObjectData on them.
    for (const auto& path : seats) (*Component(*At(objects, path), "PlacingObjectData"))["clipToPlay"] = "Sit";
    // Collects twelve paths, two per pupil; the first is /Main
    // Camera/CharacterBar/Slot0/Mia/Body/LeftArm_3/LeftHand.
    json hands = json::array();
    for (int i = 0; i < 6; ++i)
      for (const char* side : {"Left", "Right"})
        hands.push_back(BarPath(i) + "/Body/" + side + "Arm_3/" + side + "Hand");
    // A std::function because the lambda has to call itself by name. It appends all twelve hands
    // to the areas of each Interactable it meets on the way down.
    std::function<void(json&)> giveHands = [&](json& n) {
      if (n.contains("components"))
        for (auto& c : n["components"])
          if (c["type"] == "Interactable")
            for (auto& h : hands) c["arrayOfAreasToCollideWith"].push_back(h);
      if (n.contains("children"))
        for (auto& ch : n["children"]) giveHands(ch);
    };
    // Only what lies under the room learns about the hands; the pupils hang under the camera and
    // are not visited.
    giveHands(*At(objects, "/Room"));
    json* sorter = Component(*At(objects, "/Systems"), "SortOrderManager");
    for (int i = 0; i < 6; ++i) (*sorter)["arrayOfAllObjects"].push_back(BarPath(i));
    // The room remembers each pupil's place and what each hand holds: the bar's standing points,
    // the pupils and the hands' holding points are listed with the room's seats and toys.
    if (json* saver = Component(*At(objects, "/Systems"), "StateSaverAndLoader")) {
      // Gains 24 entries: six standing points, then for each pupil its own path and two holding
      // points. The second list, the one for object states, gets just the six pupils.
      json& all = (*saver)["arrayOfAllObjects"];
      for (int i = 0; i < 6; ++i) all.push_back("/Main Camera/CharacterBar/Slot" + std::to_string(i));
      for (int i = 0; i < 6; ++i) {
        all.push_back(BarPath(i));
        for (const char* side : {"Left", "Right"})
          all.push_back(BarPath(i) + "/Body/" + side + "Arm_3/" + side + "Hand/HoldPoint");
        (*saver)["arrayOfObjectStateToSave"].push_back(BarPath(i));
      }
    }
  }
  // Templates of the included files whose components are all linked here.
  json templates = json::object();
  // Runs after the step above so that an include added there is read too. If two files define the
  // same template name, the later one wins.
  for (auto& inc : d["include"]) {
    std::ifstream f(kScenes + "/" + inc.get<std::string>());
    json t = json::parse(f);
    if (t.contains("templates"))
      for (auto& [k, v] : t["templates"].items()) templates[k] = v;
  }
  // A node passes only if its template, its own components and all its descendants pass. An
  // unknown template name fails, and one unregistered component deep inside is enough to reject
  // the whole instance.
  std::function<bool(const json&)> linked = [&](const json& n) {
    if (n.contains("template")) {
      auto it = templates.find(n["template"].get<std::string>());
      if (it == templates.end() || !linked(*it)) return false;
    }
    if (n.contains("components"))
      for (auto& c : n["components"])
        if (!ComponentRegistry::Known(c["type"].get<std::string>())) return false;
    if (n.contains("children"))
      for (auto& ch : n["children"])
        if (!linked(ch)) return false;
    return true;
  };
  // Trims plain nodes in place: unregistered components go but the node itself stays, so paths
  // that lead through it still resolve.
  std::function<void(json&)> strip = [&](json& n) {
    if (n.contains("children")) {
      json kept = json::array();
      // An instance's components live in the included file and cannot be trimmed from here, so it
      // is kept or dropped whole.
      for (auto& ch : n["children"])
        if (!ch.contains("template") || linked(ch)) kept.push_back(ch);
      n["children"] = kept;
    }
    if (n.contains("components")) {
      json kept = json::array();
      for (auto& c : n["components"])
        if (ComponentRegistry::Known(c["type"].get<std::string>())) kept.push_back(c);
      n["components"] = kept;
    }
    // The descent comes last so that it enters only the children that were kept.
    if (n.contains("children"))
      for (auto& ch : n["children"]) strip(ch);
  };
  // Roots follow the same rule as children: an instance stays whole or goes, a plain object stays
  // and is trimmed afterwards.
  json kept = json::array();
  for (auto& o : objects)
    if (!o.contains("template") || linked(o)) kept.push_back(o);
  for (auto& o : kept) strip(o);
  d["objects"] = kept;
  return d.dump();
}

}  // namespace

// Runs the templates in a real engine with simulated touches. The mia and book pointers are filled
// by MiaReadsOnTheBed and belong to the scene, so clearing the scene makes them stale.
class PupilTemplates : public ::testing::Test {
 protected:
  Engine engine;
  std::string dataDir;
  void SetUp() override {
    // These are process-wide statics that outlive a test, so each test puts them back before it
    // builds anything.
    GameManager::ResetDefaults();
    PlayHooks::Reset();
    ItemMover::selectedItem = nullptr;
    CameraController::stop = false;
    Screen::SetSize(1920, 1080);
    SetPrefs(PrefStore::InMemory());
    // A fixed seed makes random choices repeat from run to run.
    Random::Seed(3);
    // The process id keeps test processes running side by side out of each other's folder. Tests
    // within one process share the name, hence the removal before the folder is created.
    dataDir = (fs::temp_directory_path() / ("pupils-" + std::to_string(::getpid()))).string();
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    System::SetPersistentDataPath(dataDir);
    // Registration has to come before BedroomWithPupils, which asks the registry what is known and
    // would otherwise throw the components away.
    RegisterPlatformComponents();
    RegisterPlayComponents();
    RegisterCharacterComponents();
    Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  }
  void TearDown() override { fs::remove_all(dataDir); }
  void MiaReadsOnTheBed();
  GameObject* mia = nullptr;
  GameObject* book = nullptr;
  GameObject* Find(const std::string& path) { return engine.scene().FindPath(path); }
  // Dereferences the lookup at once, so it works only for a pupil still in its own slot. Once Mia
  // lies on the bed, Pupil(0) has nothing to find.
  CharacterManager* Pupil(int i) { return Find(BarPath(i))->GetComponent<CharacterManager>(); }
  Vec2 ScreenOf(Vec3 world) { return Camera::main()->WorldToScreenPoint(world).xy(); }
  // Presses, moves in twelve steps of one frame each, lets go and waits 0.9 seconds for the
  // landing. Both points are world positions and are converted through the main camera, so a scene
  // must be loaded.
  void Drag(Vec3 from, Vec3 to) {
    InputFeed::PointerDown(ScreenOf(from));
    engine.Frame(1.0f / 60);
    for (int i = 1; i <= 12; ++i) {
      // The divisor is a float so that the steps are fractions: i = 6 is halfway and i = 12 is
      // exactly the target.
      InputFeed::PointerMove(ScreenOf(Lerp(from, to, i / 12.0f)));
      engine.Frame(1.0f / 60);
    }
    InputFeed::PointerUp();
    engine.RunSeconds(0.9f);
  }
};

TEST_F(PupilTemplates, SixDistinctPupilsWithEverythingTheyNeed) {
  const std::string scene = R"({"scene": "pupils", "include": ["common/characters.json"], "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}],
     "children": [{"template": "CharacterBar"}]},
    {"template": "CharacterBarUI"}]})";
  // Capturing starts before the load so that complaints made while loading count in the check at
  // the end.
  LogCapture log;
  auto r = LoadSceneJson(engine.scene(), scene, "pupils.json", kScenes);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);

  // Equal pointers collapse in a set, so two pupils sharing a hair sprite would leave five entries
  // instead of six.
  std::set<const Sprite*> hair;
  int girls = 0;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(kPupils[i]);
    GameObject* o = Find(BarPath(i));
    ASSERT_NE(o, nullptr);
    auto* cm = o->GetComponent<CharacterManager>();
    EXPECT_EQ(o->tag, "Character");
    EXPECT_EQ(cm->smileyImage.size(), 4u);
    EXPECT_GE(cm->arrayOfDress.size(), 2u);
    EXPECT_GE(cm->arrayOfPants.size(), 2u);
    // Exactly one of the two flags must be set, which lets the girls be counted from isFemale
    // alone.
    EXPECT_NE(cm->isMale, cm->isFemale);
    girls += cm->isFemale ? 1 : 0;
    auto* anim = o->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->clips.front().name, "Stand");
    EXPECT_NE(anim->FindClip("Sit"), nullptr);
    EXPECT_NE(anim->FindClip("Lie"), nullptr);
    hair.insert(o->Find("Body/Head/Hair")->GetComponent<SpriteRenderer>()->sprite);
    // Standing at full size, from the soles to the top of the hair.
    Bounds all{};
    // The box starts from the first sprite's bounds; growing the empty box instead would pull the
    // world origin into it.
    bool first = true;
    for (auto* sr : o->GetChild(0)->GetComponentsInChildren<SpriteRenderer>(false)) {
      // The shadow is no part of the body and would distort the measured height.
      if (sr->gameObject()->name == "Shadow") continue;
      if (first) all = sr->bounds(); else all.Encapsulate(sr->bounds());
      first = false;
    }
    // The pupil's own point is its hips, where a finger holds it, a hip height above its soles.
    EXPECT_NEAR(o->Find("Body/Lower")->position().y, o->position().y, 1e-3) << "the pupil's position is at its hips";
    EXPECT_NEAR(all.min().y, o->position().y - 1.0f, 0.05) << "its soles are a hip height below";
    // With the soles 1.0 below the hips, a height of 2.6 to 3.0 puts the top of the hair about 1.6
    // to 2.0 above them.
    EXPECT_GE(all.size().y, 2.6f);
    EXPECT_LE(all.size().y, 3.0f);
  }
  EXPECT_EQ(hair.size(), 6u) << "every pupil has a hairdo of its own";
  EXPECT_EQ(girls, 3);

  engine.RunFrames(2);
  for (int i = 0; i < 6; ++i) {
    CharacterManager* cm = Pupil(i);
    for (int h = 0; h < 2; ++h) {
      GameObject* hand = cm->arrayOfHands[static_cast<size_t>(h)].get();
      ASSERT_NE(hand, nullptr);
      EXPECT_EQ(hand->tag, "handObject");
      // Index 0 is the left hand and index 1 the right; the Bedroom tests rely on this when they
      // take hand 0.
      EXPECT_EQ(hand->parent()->name, h == 0 ? "LeftArm_3" : "RightArm_3");
      EXPECT_NE(hand->GetChild(0), nullptr) << "a point to hold things by";
    }
    EXPECT_NE(cm->fillBar.get(), nullptr);
    EXPECT_NE(cm->dialogueBox.get(), nullptr);
  }
  auto* note = Find("/CharacterBarUI/CharacterButton")->GetComponent<CharacterButtonNotificationScript>();
  ASSERT_EQ(note->fillBar.size(), 6u);
  // The order counts as well as the number: entry i must be the very bar that pupil i fills.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(note->fillBar[static_cast<size_t>(i)].get(), Pupil(i)->fillBar.get());
  auto* bar = CharacterBarController::instance.get();
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(bar->characterPanelButton.get(), nullptr);
  EXPECT_EQ(bar->arrayOfStandingPoints.size(), 6u);
  EXPECT_EQ(log.Count("CharacterManager"), 0) << "every pupil is complete";
}

// Opens the bar, lays Mia down on the blue bed and gives her the red book.
void PupilTemplates::MiaReadsOnTheBed() {
  auto r = LoadSceneJson(engine.scene(), BedroomWithPupils(), "bedroom-with-pupils.json", kScenes);
  EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  // Returning early leaves mia null, which the calling tests check before they go on.
  if (!r.ok) return;
  engine.RunSeconds(1.5f);  // the bar has shut itself and the room has settled

  // The child taps the bar's button.
  GameObject* button = Find("/CharacterBarUI/CharacterButton");
  // The button is placed by a RectTransform, so its centre is already in screen pixels and needs
  // no camera.
  Vec2 tap = RectTransform::ScreenRectOf(button).center();
  InputFeed::PointerDown(tap);
  engine.Frame(1.0f / 60);
  InputFeed::PointerUp();
  engine.RunSeconds(1.0f);
  auto* bar = CharacterBarController::instance.get();
  EXPECT_TRUE(bar->isCharacterPanelOpen);

  // Mia goes from the bar onto the blue bed, held by her tummy and let go over the mattress.
  mia = Find(BarPath(0));
  CharacterManager* cm = mia->GetComponent<CharacterManager>();
  GameObject* spot = Find("/Room/BedBlue/SleepArea/Spot");
  Vec3 grab{0, 0.3f, 0};  // her tummy, at the bar's size
  // Adding the same grab to both ends makes her hips, not the finger, arrive at the target. The
  // finger lets go at y = -0.9 + 0.3 = -0.6 and half a unit beside the spot, so the checks below
  // show that she is moved onto it.
  Drag(mia->position() + grab, Vec3{spot->position().x + 0.5f, -0.9f, 0} + grab);
  EXPECT_EQ(mia->parent(), spot);
  EXPECT_EQ(mia->GetComponent<Animator>()->currentClip(), "Lie");
  EXPECT_NEAR(mia->position().y, spot->position().y, 1e-3);
  EXPECT_FALSE(cm->isInCharacterBar);
  EXPECT_TRUE(cm->healthBeingReduced());
  EXPECT_TRUE(cm->moodGroup()->activeSelf());
  // She lies on her back with her head on the pillow.
  Vec3 head = mia->Find("Body/Head")->position(), pillow = Find("/Room/BedBlue/PillowArea/PillowPoint")->position();
  EXPECT_NEAR(head.x, pillow.x, 0.3) << "her head is on the pillow";
  // Standing, her head would be well above her hips; the same height for both means the pose has
  // turned her flat.
  EXPECT_NEAR(head.y, mia->position().y, 0.05) << "level with her hips";
  EXPECT_GT(head.y, pillow.y - 0.2f);

  // The child gives her the red book from the shelf: into her left hand.
  book = Find("/Room/Bookshelf/Shelf1/Slot1/BookRed");
  GameObject* hand = cm->arrayOfHands[0].get();
  // Read only after she has lain down, because the hand moves with the pose.
  Vec3 handAt = hand->GetComponent<BoxCollider2D>()->bounds().center;
  Drag(book->position(), handAt);
  EXPECT_EQ(book->parent(), hand->GetChild(0));
}

TEST_F(PupilTemplates, AfternoonInTheBedroom) {
  MiaReadsOnTheBed();
  // A failure inside the helper does not stop this test, so the pointer is checked before use.
  ASSERT_TRUE(mia);
  auto* bar = CharacterBarController::instance.get();
  CharacterManager* cm = mia->GetComponent<CharacterManager>();
  GameObject* hand = cm->arrayOfHands[0].get();
  ASSERT_EQ(book->parent(), hand->GetChild(0));

  // She goes back into the bar, picked up by her tummy; the book goes home.
  Vec3 tummy = mia->Find("Body/Torso")->position();
  Vec3 intoBar = bar->gameObject()->position() + Vec3{-6, 0, 0};
  // The offset between tummy and hips is taken from the lying pose and added to the target, so
  // that her hips end up over the bar.
  Drag(tummy, intoBar + (tummy - mia->position()));
  ASSERT_NE(mia->parent(), nullptr);
  // Her parent is a standing point and its parent is the bar; which of the six points she gets is
  // left open.
  EXPECT_EQ(mia->parent()->parent(), bar->gameObject());
  EXPECT_TRUE(cm->isInCharacterBar);
  EXPECT_EQ(book->parent(), Find("/Room/Bookshelf/Shelf1/Slot1"));
  EXPECT_FALSE(hand->activeSelf());
  EXPECT_FALSE(cm->moodGroup()->activeSelf());
  EXPECT_FALSE(cm->healthBeingReduced());
  EXPECT_EQ(mia->GetComponent<Animator>()->currentClip(), "Stand");
  EXPECT_NEAR(mia->localScale().x, 0.7f, 1e-4);
  EXPECT_EQ(mia->Find("Body/Head/Hair")->GetComponent<SpriteRenderer>()->sortingLayerName, "Character_Layer");
}

TEST_F(PupilTemplates, TheBedroomRemembersWhoSitsWhereAndWhatTheyHold) {
  MiaReadsOnTheBed();
  ASSERT_TRUE(mia);
  ASSERT_TRUE(StateSaverAndLoader::instance);
  // The helper left the bar open, so saving has to shut it. The check that follows asks Leo, since
  // Mia is no longer in the bar.
  ASSERT_TRUE(StateSaverAndLoader::instance->SaveTheState());
  EXPECT_FALSE(Pupil(1)->isAllowToDrag) << "the bar shut before the room was written";

  // Destroys the objects behind mia and book; both are looked up again after the reload.
  engine.scene().Clear();
  engine.RunFrames(1);
  auto r = LoadSceneJson(engine.scene(), BedroomWithPupils(), "bedroom-with-pupils.json", kScenes);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  engine.RunSeconds(2.0f);
  // The scene text puts her in Slot0 again, so finding her under the bed's spot shows that the
  // saved state was applied.
  mia = Find("/Room/BedBlue/SleepArea/Spot/Mia");
  ASSERT_NE(mia, nullptr) << "Mia is back on the bed";
  EXPECT_EQ(mia->GetComponent<Animator>()->currentClip(), "Lie");
  book = mia->Find("Body/LeftArm_3/LeftHand/HoldPoint/BookRed");
  ASSERT_NE(book, nullptr) << "and still holds her book";
  EXPECT_EQ(Find("/Main Camera/CharacterBar")->parent(), Find("/Main Camera"));
  // Starts at 1 because slot 0 is Mia's and she is on the bed.
  for (int i = 1; i < 6; ++i) EXPECT_NE(Find(BarPath(i)), nullptr) << kPupils[i] << " waits in the bar";
}
