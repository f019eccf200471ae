// Cleaning: a spot fades only under its own tool, and only while the tool moves; the markers show
// what is left while a tool is held; a bin keeps what is thrown in, across a save too; a tissue
// box gives out its tissues and then no more.
#include "platform/instantiate.h"
#include "platform/scene_file.h"
#include "platform/render.h"
#include "play/state_saver_and_loader.h"
#include "props/cleaning.h"
#include "props/register.h"
#include "tests/props/prop_fixture.h"

using namespace sp;

// The mop and the sponge each carry their own list of spots, while the book has neither a list nor
// a cleaning head and serves as the wrong tool. Build must run before Open.
class CleaningTest : public PropFixture {
 protected:
  GameObject* mop = nullptr;
  GameObject* sponge = nullptr;
  GameObject* book = nullptr;
  GameObject* puddle = nullptr;
  GameObject* mud = nullptr;
  CleaningIndicatorScript* mopTool = nullptr;

  GameObject* Spot(const std::string& name, const std::string& tag, Vec3 at) {
    auto* s = scene().CreateObject(name);
    s->tag = tag;
    s->SetPosition(at);
    auto* sr = s->AddComponent<SpriteRenderer>();
    sr->color = Color{0.4f, 0.6f, 1, 1};
    auto* c = s->AddComponent<BoxCollider2D>();
    c->size = {1.2f, 0.6f};
    c->isTrigger = true;
    // The marker is the spot's first child, which the tests read with GetChild(0). It starts
    // hidden, so seeing it active means that a held tool has switched it on.
    auto* marker = scene().CreateObject(name + "Marker", s);
    marker->SetActive(false);
    return s;
  }
  // A tool at `at` whose head (a trigger below it) cleans spots tagged `cleans`.
  GameObject* Tool(const std::string& name, const std::string& headName, const std::string& cleans, Vec3 at,
                   std::vector<GameObject*> spots) {
    auto* t = Item(name, at, {0.4f, 0.8f});
    t->tag = "mop";
    t->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    auto* ind = t->AddComponent<CleaningIndicatorScript>();
    for (auto* s : spots) ind->objectsToClean.emplace_back(s);
    auto* head = scene().CreateObject(headName, t);
    // The head hangs 0.5 below the point where the tool is held. Scrub aims 0.5 above a spot to
    // make up for this, so the two numbers must change together.
    head->SetLocalPosition({0, -0.5f, 0});
    auto* hc = head->AddComponent<BoxCollider2D>();
    hc->size = {0.5f, 0.2f};
    hc->isTrigger = true;
    auto* cc = head->AddComponent<CleaningCollision>();
    cc->objectTag = cleans;
    // The clip is named after the head, which lets a test count how often this tool's rubbing was
    // started.
    cc->cleaningSound = Clip(headName + "_rub", 1);
    cc->completeSound = Clip("sparkle");
    cc->completePS = Effect("Shine");
    return t;
  }
  void Build() {
    puddle = Spot("Puddle", "water", {0, -1, 0});
    mud = Spot("Mud", "dirt", {4, -1, 0});
    mop = Tool("Mop", "mopCollider", "water", {-4, 0, 0}, {puddle});
    mopTool = mop->GetComponent<CleaningIndicatorScript>();
    sponge = Tool("Sponge", "sponge", "dirt", {-6, 0, 0}, {mud});
    // Tool tags everything "mop", so the sponge is retagged here. What it cleans is set by its
    // head's objectTag, not by this tag.
    sponge->tag = "viper";
    book = Item("Book", {-2, 0, 0});
    Ground(-3);
  }
  float Alpha(GameObject* s) { return s->GetComponent<SpriteRenderer>()->color.a; }
  // Picks up what is at `from`, brings its head onto `spot` and scrubs to and fro for `frames`.
  void Scrub(GameObject* what, GameObject* spot, int frames, float reach = 0.3f) {
    const Vec3 grip = what->position();
    // The press gets a frame of its own at the grip, so the tool is picked up before the pointer
    // moves. The pointer is still down when Scrub returns, and LetGo must follow to put the tool
    // down.
    InputFeed::PointerDown(Screen(grip));
    Frame();
    const Vec3 over = spot->position() + Vec3{0, 0.5f, 0};
    for (int i = 1; i <= 5; ++i) {
      InputFeed::PointerMove(Screen(Lerp(grip, over, i / 5.0f)));
      Frame();
    }
    for (int i = 0; i < frames; ++i) {
      // The pointer swings between -0.3 and 0.3, so it moves 0.6 on each frame after the first.
      // The head is 0.5 wide and reaches 0.55 from the middle at most, which keeps it on a spot
      // 1.2 wide.
      InputFeed::PointerMove(Screen(over + Vec3{(i % 2 ? reach : -reach), 0, 0}));
      Frame();
    }
  }
  void LetGo() {
    InputFeed::PointerUp();
    Seconds(0.8f);
  }
};

TEST_F(CleaningTest, ASpotFadesUnderItsOwnMovingToolUntilItIsGone) {
  Build();
  Open();
  Scrub(mop, puddle, 30);
  EXPECT_TRUE(puddle->GetChild(0)->activeSelf()) << "a held tool shows where dirt is left";
  EXPECT_LT(Alpha(puddle), 1.0f);
  EXPECT_GT(Alpha(puddle), 0.0f);
  EXPECT_FLOAT_EQ(puddle->GetComponent<SpriteRenderer>()->color.b, 1) << "only the transparency fades";
  EXPECT_TRUE(sound->loopSource->isPlaying());
  EXPECT_EQ(sound->loopSource->clip->name, "mopCollider_rub");
  // With no scrubbing frames this only glides the held mop back over the middle of the puddle.
  Scrub(mop, puddle, 0);
  // The limit of 200 frames turns a spot that will not fade into a failed check below instead of
  // an endless loop.
  for (int i = 0; i < 200 && puddle->activeSelf(); ++i) {
    InputFeed::PointerMove(Screen(puddle->position() + Vec3{(i % 2 ? 0.3f : -0.3f), 0.5f, 0}));
    Frame();
  }
  EXPECT_FALSE(puddle->activeSelf()) << "rubbed away";
  // A spot rubbed away leaves the tool's list, so an empty list means this tool has nothing left
  // to clean.
  EXPECT_TRUE(mopTool->objectsToClean.empty());
  EXPECT_EQ(audio->CountPlayed("sparkle"), 1);
  // The flag is true while a rubbing sound is running. It has to drop when the spot vanishes under
  // the tool, or the next rub would stay silent.
  EXPECT_FALSE(GameManager::doOnce);
  LetGo();
  EXPECT_FALSE(mopTool->toolSelected);
}

TEST_F(CleaningTest, OnlyTheRightToolCleansAndOnlyWhileItMoves) {
  Build();
  Open();
  // The sponge is first shown to work on mud, so its failure on the puddle later comes from the
  // spot's tag and not from a broken tool.
  Scrub(sponge, mud, 40);
  EXPECT_LT(Alpha(mud), 1);
  LetGo();
  // The book and the sponge over the puddle, scrubbing hard; the mop held still over it.
  Scrub(book, puddle, 120);
  LetGo();
  EXPECT_FLOAT_EQ(Alpha(puddle), 1) << "a book is no mop";
  Scrub(sponge, puddle, 120);
  LetGo();
  EXPECT_FLOAT_EQ(Alpha(puddle), 1) << "the sponge cleans mud, not water";
  Scrub(mop, puddle, 20);
  Frame();  // the step that sees the last move
  // The level is taken after the extra frame, so fading still owed to the last move is not blamed
  // on the resting mop.
  const float rubbed = Alpha(puddle);
  EXPECT_LT(rubbed, 1);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_FLOAT_EQ(Alpha(puddle), rubbed) << "a tool resting on the spot does not clean it";
  LetGo();
  EXPECT_FALSE(puddle->GetChild(0)->activeSelf()) << "markers hide when the tool is put down";
  EXPECT_FALSE(sound->loopSource->isPlaying());
  const float left = Alpha(puddle);
  // A put-down mop lying over the spot does not clean it either.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_FLOAT_EQ(Alpha(puddle), left);
}

TEST_F(CleaningTest, TwoToolsRubbingShareOneSound) {
  Build();
  // Tagged "water" like the puddle, so the same mop head cleans it.
  auto* duster = Spot("Shelf dust", "water", {0, 2, 0});
  mopTool->objectsToClean.emplace_back(duster);
  Open();
  // The flag is static and shared by all tools, so it is cleared here to let the first rub be
  // heard whatever ran before.
  GameManager::doOnce = false;
  Scrub(mop, puddle, 10);
  const int loops = audio->CountPlayed("mopCollider_rub");
  EXPECT_EQ(loops, 1);
  // Another rub starting while the first sounds starts no second sound.
  Scrub(mop, duster, 10);
  // The puddle's rub accounts for one start and the second spot may add one. A start on every step
  // would give far more over ten frames.
  EXPECT_LE(audio->CountPlayed("mopCollider_rub"), 2) << "one rub a spot at most, never one per step";
  LetGo();
}

TEST_F(CleaningTest, LeavingTheRoomMidRubLeavesTheRubbingSoundFreeForTheNextRoom) {
  Build();
  Open();
  Scrub(mop, puddle, 10);
  // The flag must be seen set first, otherwise finding it clear at the end would prove nothing.
  // The pointer is still down when the scene is cleared, so no release can have reset it.
  ASSERT_TRUE(GameManager::doOnce);
  scene().Clear();
  Frame();
  EXPECT_FALSE(GameManager::doOnce);
}

TEST_F(CleaningTest, SpotsThatOnlySoundPickTheirClipByWhatRubsThem) {
  // Four pairs that match, then two where the spot's tag is known but the wrong object rubs it.
  struct Case {
    const char* spotTag;
    const char* rubber;
    const char* heard;  // null: nothing
  } cases[] = {
      {"water", "mopCollider", "mopping"}, {"dust", "duster", "brushing"}, {"dirt", "sponge", "sponging"},
      {"Alphabet", "Book", "chalk"},        {"water", "sponge", nullptr},   {"dust", "mopCollider", nullptr},
  };
  std::vector<GameObject*> rubbers;
  float x = 0;
  for (const Case& c : cases) {
    auto* spot = Spot(std::string("Spot ") + c.spotTag + c.rubber, c.spotTag, {x, 3, 0});
    auto* ps = spot->AddComponent<playSound>();
    // Every spot gets all four clips, so the one heard shows the choice made from tag and rubber
    // and not which clip happened to be set.
    ps->mopping = Clip("mopping");
    ps->brushing = Clip("brushing");
    ps->sponging = Clip("sponging");
    ps->chalkSound = Clip("chalk");
    auto* rubber = scene().CreateObject(c.rubber);
    // The rubber waits 3 to the right, well clear: half the spot and half the rubber together
    // reach 0.75. Spots stand 10 apart, so no case touches another.
    rubber->SetPosition({x + 3, 3, 0});
    rubber->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    rubber->AddComponent<BoxCollider2D>()->size = {0.3f, 0.3f};
    rubber->GetComponent<BoxCollider2D>()->isTrigger = true;
    rubbers.push_back(rubber);
    x += 10;
  }
  Open();
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(std::string(c.spotTag) + " rubbed by " + c.rubber);
    // Plays from the earlier cases are dropped, so the counts below belong to this pair.
    audio->ClearLog();
    // Spot k was placed at 10 * k, so case 2 moves its rubber from 23 to 20, right onto the spot.
    rubbers[k]->SetPosition({10.0f * k, 3, 0});
    Frame(3);
    if (c.heard) {
      EXPECT_EQ(audio->CountPlayed(c.heard), 1);
      EXPECT_TRUE(sound->loopSource->isPlaying());
    } else {
      EXPECT_FALSE(sound->loopSource->isPlaying());
      EXPECT_EQ(audio->played().size(), 0u);
    }
    // Moving the rubber back ends the contact, which must stop the loop and free the shared flag
    // before the next case can be heard.
    rubbers[k]->SetPosition({10.0f * k + 3, 3, 0});
    Frame(3);
    EXPECT_FALSE(sound->loopSource->isPlaying()) << "stops when the rubbing stops";
    EXPECT_FALSE(GameManager::doOnce);
  }
}

// ---------------------------------------------------------------------------------------------

class BinTest : public PropFixture {
 protected:
  PlacingObjectData* bin = nullptr;
  GameObject* paper = nullptr;
  StateSaverAndLoader* saver = nullptr;

  void Build() {
    Ground(-3);
    bin = Area("Bin", {3, -1, 0}, {1, 1.2f}, 2);
    bin->gameObject()->AddComponent<GarbageScript>();
    paper = Item("CrumpledPaper", {-3, -1, 0});
    Accepts(paper, bin);
    // The fixture's own Systems object takes the saver. Its lists are filled with the objects just
    // made, so each Build has to fill them anew.
    auto* sys = scene().FindByName("Systems", true);
    saver = sys->AddComponent<StateSaverAndLoader>();
    saver->arrayOfObjectStateToSave = {Ref<Interactable>(It(paper))};
    saver->arrayOfPlacingObjectsToRefresh = {Ref<PlacingObjectData>(bin)};
    saver->arrayOfAllObjects = {Ref<GameObject>(paper), Ref<GameObject>(bin->gameObject())};
    // The bin's points are listed too, because a paper thrown in hangs under one of them and not
    // under the bin itself.
    for (auto& p : bin->arrayOfPoints) saver->arrayOfAllObjects.emplace_back(p);
  }
  // The paper's parent is a point and the point's parent is the bin. A paper without a parent
  // counts as outside.
  bool InBin() { return paper->parent() && paper->parent()->parent() == bin->gameObject(); }
};

TEST_F(BinTest, WhatIsThrownInStaysThereAcrossASave) {
  Build();
  Open();
  DragAndSettle(paper->position(), {3, -1, 0});
  ASSERT_TRUE(InBin());
  EXPECT_FALSE(It(paper)->isAllowToDrag);
  // The paper rests where its point holds it, which need not be where it was dropped, so the next
  // drag starts from its real position.
  const Vec3 at = paper->position();
  DragAndSettle(at, {-4, -1, 0});
  EXPECT_TRUE(InBin()) << "it cannot be dragged out";

  ASSERT_TRUE(saver->SaveTheState());
  // Build runs again for the returning room and points bin, paper and saver at the new objects.
  // The paper starts outside, so only the restore can put it back in the bin.
  ComeBack([this] { Build(); });
  EXPECT_FALSE(InBin()) << "the room puts it back after its wait";
  Seconds(1.5f);
  EXPECT_TRUE(InBin());
  EXPECT_FALSE(It(paper)->isAllowToDrag);
  DragAndSettle(paper->position(), {-4, -1, 0});
  EXPECT_TRUE(InBin());
}

// ---------------------------------------------------------------------------------------------

class TissueBoxTest : public PropFixture {
 protected:
  tissueHandler* box = nullptr;
  PlacingObjectData* bin = nullptr;
  GameObject* slot = nullptr;

  void Build(int most) {
    Ground(-3);
    // Three points, one for each tissue of the fullest box the tests build.
    bin = Area("Bin", {4, -1, 0}, {1, 1.2f}, 3);
    auto* b = Prop("TissueBox", {0, -1, 0}, {1, 0.6f}, 12);
    slot = scene().CreateObject("Slot", b);
    slot->SetLocalPosition({0, 0.4f, 0});
    // The template is not draggable and is drawn at order 10. A test that finds a tissue
    // draggable, or drawn at 13, is therefore seeing what the box changed.
    const char* json = R"({"scene": "Props Room", "templates": {"Tissue": {"components": [
        {"type": "SpriteRenderer", "drawMode": "Sliced", "size": [0.5, 0.5], "sortingOrder": 10},
        {"type": "BoxCollider2D", "size": [0.5, 0.5]},
        {"type": "Interactable", "isAllowToDrag": false}]}}, "objects": []})";
    auto r = LoadSceneJson(scene(), json, "tissues.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    box = b->AddComponent<tissueHandler>();
    box->tissuePrefab = "Tissue";
    box->parentObject = slot;
    box->maximumTissuesToInstantiate = most;
    box->tissueOutSound = Clip("tissue_pull");
    box->tapSound = Clip("tissue_tap");
    box->areasToCollideWith.emplace_back(bin->gameObject()->GetComponent<Collider2D>());
  }
  // Pulls the waiting tissue out and lets go of it over the bin.
  void Pull() {
    // The drag starts at the slot whether or not a tissue waits there, so the same call also tries
    // an empty box.
    Drag(slot->position(), {4, -1, 0});
    Seconds(0.8f);
  }
  int InBin() {
    int n = 0;
    // Tissues hang under the bin's points, so the children of all points are added up.
    for (auto& p : bin->arrayOfPoints) n += p->childCount();
    return n;
  }
};

TEST_F(TissueBoxTest, ABoxGivesItsTissuesAndThenNone) {
  Build(3);
  Open();
  ASSERT_TRUE(box->tmpTissue);
  EXPECT_EQ(box->tmpTissue->name, "Tissue 1");
  for (int i = 0; i < 3; ++i) Pull();
  EXPECT_EQ(InBin(), 3) << "each pulled tissue went where it was let go";
  EXPECT_EQ(audio->CountPlayed("tissue_pull"), 3);
  EXPECT_FALSE(box->tmpTissue) << "the box is empty";
  Pull();
  Pull();
  EXPECT_EQ(InBin(), 3);
  EXPECT_EQ(audio->CountPlayed("tissue_pull"), 3) << "an empty box gives nothing";
  // Pressing an empty box must not leave a picked-up item or a held camera behind, or the player
  // could no longer look around.
  EXPECT_FALSE(ItemMover::selectedItem);
  EXPECT_FALSE(CameraController::stop) << "the camera is free again";
}

TEST_F(TissueBoxTest, ABoxWhoseTemplateIsMissingStaysEmptyAndSaysSo) {
  Build(3);
  // Set before Open, so the box already has the unknown name when it looks for its first tissue.
  box->tissuePrefab = "NoSuchTissue";
  Open();
  EXPECT_FALSE(box->tmpTissue);
  Pull();
  EXPECT_EQ(InBin(), 0);
  EXPECT_EQ(audio->CountPlayed("tissue_pull"), 0);
}

TEST_F(TissueBoxTest, APulledTissueCanBePickedUpAgainAndTheNextWaitsOnTheBox) {
  Build(2);
  Open();
  // Let go away from the bin, so the tissue lies free and can be picked up a second time.
  Drag(slot->position(), {-3, 0, 0});
  Seconds(0.8f);
  GameObject* first = scene().FindByName("Tissue 1", true);
  ASSERT_TRUE(first);
  EXPECT_TRUE(It(first)->isAllowToDrag);
  EXPECT_EQ(first->GetComponent<SpriteRenderer>()->sortingLayerName, "Default_Layer");
  ASSERT_TRUE(box->tmpTissue);
  EXPECT_EQ(box->tmpTissue->name, "Tissue 2");
  // The box is drawn at 12 and the waiting tissue one above it, in place of the template's 10,
  // which would hide it behind the box.
  EXPECT_EQ(box->tmpTissue->GetComponent<SpriteRenderer>()->sortingOrder, 13) << "drawn over the box";
  DragAndSettle(first->position(), {4, -1, 0});
  EXPECT_EQ(InBin(), 1);
}
