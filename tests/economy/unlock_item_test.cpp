// Locks in a room: the offer, a purchase through the wallet, coins that fall short, saying no, and
// what a lock remembers across a restart.
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

#include "economy/item_unlock_script.h"
#include "economy/lock_script.h"
#include "platform/animator.h"
#include "platform/particles.h"
#include "platform/time.h"
#include "tests/economy/wallet_fixture.h"

namespace sp {
// GoogleTest finds this printer by argument-dependent lookup, so it has to live in the namespace
// of Color. Scaling by 255 makes a failed comparison print byte values such as (200, 200, 200,
// 128), which can be matched with the constants below.
void PrintTo(const Color& c, std::ostream* os) {
  *os << "(" << c.r * 255 << ", " << c.g * 255 << ", " << c.b * 255 << ", " << c.a * 255 << ")";
}
}  // namespace sp

using namespace sp;

namespace {
// The two greys differ only in alpha: the half-transparent one is the locked look, the opaque one
// is what an on-screen thing shows while its offer is up.
const Color kGreyHalf = Color::Bytes(200, 200, 200, 128);
const Color kGreyOpaque = Color::Bytes(200, 200, 200, 255);
const Color kWhite{1, 1, 1, 1};

// The values are positions in the lists that BuildLocks fills, and also the index given to each
// LockScript. Changing the order here means changing the order of all those lists.
enum Lock { kRobot = 0, kNextRoom = 1, kLocker = 2 };
}  // namespace

// A bedroom with three locks, one of each kind: a sprite lock on a toy, an on-screen lock on the
// button to the next room, and a sprite lock on a locker. Prices 30, 50 and 20.
class UnlockTest : public WalletFixture {
 protected:
  const Sprite* lockPic = nullptr;
  const Sprite* openPic = nullptr;
  // One picture per lock, found by lock number, for the offer and for the message that coins are
  // missing.
  std::vector<const Sprite*> offers, shorts;
  const AudioClip* unlockClip = nullptr;
  const AudioClip* errorClip = nullptr;
  const AudioClip* rattleClip = nullptr;

  // These objects belong to the scene. Revisit clears the scene and BuildLocks then sets the
  // pointers anew, so a test must not keep an object pointer of its own across a revisit.
  ItemUnlockScript* unlocks = nullptr;
  GameObject *robot = nullptr, *robotLock = nullptr, *nextButton = nullptr, *nextLock = nullptr;
  GameObject *locker = nullptr, *lockerLock = nullptr;
  GameObject *offer = nullptr, *yes = nullptr, *no = nullptr, *shortOfCoins = nullptr, *ok = nullptr;
  ParticleSystem* sparkles = nullptr;
  Text* price = nullptr;
  // Runs after the room is built and before it opens: a case's broken set-up.
  std::function<void()> spoil;

  // Only pictures and sounds are made here. The room waits for Build, so that each test can choose
  // the balance, the preference store and a spoiled setup first.
  void SetUp() override {
    WalletFixture::SetUp();
    lockPic = Assets::MakeSprite("test_lock", 100, 128);
    openPic = Assets::MakeSprite("test_lock_open", 100, 128);
    for (int i = 0; i < 3; ++i) {
      // The sizes differ on purpose: offers are 300, 310 and 320 wide, so a picture that is
      // swapped or not resized shows up in the size check.
      offers.push_back(Assets::MakeSprite("test_offer" + std::to_string(i), 300 + 10 * i, 200));
      shorts.push_back(Assets::MakeSprite("test_short" + std::to_string(i), 320, 240 + 10 * i));
    }
    unlockClip = Assets::MakeClip("test_unlock", 0.5f);
    errorClip = Assets::MakeClip("test_error", 0.3f);
    rattleClip = Assets::MakeClip("test_rattle", 0.2f);
  }
  void TearDown() override {
    // An offer stops game time, and a test may end with one still open, as the one-coin-short test
    // does. Without this the next test would start with time standing still.
    Time::SetTimeScale(1);
    WalletFixture::TearDown();
  }

  // The room, opened; with a balance, the store first gets it (the starter coins long given).
  void Build(std::optional<int> balance) {
    // An empty balance leaves the store untouched, which the restart test needs in order to see
    // what the previous run wrote.
    if (balance) {
      PlayerPrefs::SetInt("StarterCoinGiven", 1);
      PlayerPrefs::SetInt("CurrentCoinAmount", *balance);
    }
    // The scene name is the first part of the analytics texts, as in "4. Bedroom Scene
    // BedroomRobot is unlocked".
    scene().name = "4. Bedroom Scene";
    AddWallet();
    BuildLocks();
    // The order matters: spoil changes objects that BuildLocks has just made, and Open must come
    // after it so that the room starts with the broken values.
    if (spoil) spoil();
    Open();
  }

  // The next visit: everything built again from scratch.
  void Revisit(std::optional<int> balance) {
    // The fixture's pointers to the camera, sounds and movers die with the old scene, so each one
    // is set again below before Build uses it. BuildLocks in particular attaches the unlock script
    // to the new camObj.
    scene().Clear();
    Frame();
    scene().BeginBatch();
    camObj = scene().CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->SetPosition({0, 0, -10});
    cam = camObj->AddComponent<Camera>();
    camCtl = camObj->AddComponent<CameraController>();
    auto* smObj = scene().CreateObject("SoundManager");
    sound = smObj->AddComponent<SoundManager>();
    sound->effectSource = smObj->AddComponent<AudioSource>();
    auto* sys = scene().CreateObject("Systems");
    sorter = sys->AddComponent<SortOrderManager>();
    mover = sys->AddComponent<ItemMover>();
    Build(balance);
  }

  // Makes a lock that lies in the room: it is hit through its collider, not through a Button. The
  // index ties it to its price, pictures and thing in the unlock script's lists.
  GameObject* SpriteLock(const std::string& name, Vec3 at, int index) {
    auto* o = scene().CreateObject(name);
    o->SetPosition(at);
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = lockPic;
    sr->sortingLayerName = "Default_Layer";
    sr->sortingOrder = 60;
    // The collider has the proportions of the 100 by 128 lock picture.
    o->AddComponent<BoxCollider2D>()->size = {1, 1.28f};
    auto* a = o->AddComponent<Animator>();
    a->clips.push_back({"idle", 1, true, {}, {}});
    // A 0.4 second swing to 15 and back that does not loop. The AnimationEnd event sits on the
    // last moment of the clip, and the rattle test expects the lock to be back in idle afterwards.
    a->clips.push_back({"clickAnimation", 0.4f, false, {{"", "rotation", {{0, 0}, {0.2f, 15}, {0.4f, 0}}}},
                        {{0.4f, "AnimationEnd"}}});
    auto* ls = o->AddComponent<LockScript>();
    ls->index = index;
    ls->clickSound = rattleClip;
    return o;
  }

  // Gives the object only its place and size; callers add the Image, Button or Text that makes it
  // visible or pressable.
  GameObject* Control(const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
    auto* o = scene().CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return o;
  }

  // Builds a hidden pop-up with a fixed child order that the tests rely on: Dim is child 0 of the
  // root, Panel is child 1, and Picture is child 0 of the panel. The caller's array must have room
  // for one button per entry in ops and is filled in the same order.
  GameObject* PopUp(const std::string& name, GameObject** buttons,
                    std::initializer_list<std::pair<const char*, Vec2>> ops) {
    auto* root = scene().CreateObject(name);
    root->AddComponent<Canvas>()->sortingOrder = 30;
    root->AddComponent<RectTransform>();
    // Zero size with anchors from 0 to 1 stretches the dimmer over its whole parent, so it also
    // lies over the controls behind the pop-up.
    auto* dim = Control("Dim", root, {0, 0}, {0, 0});
    dim->GetComponent<RectTransform>()->anchorMax = {1, 1};
    dim->GetComponent<RectTransform>()->anchorMin = {0, 0};
    dim->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
    auto* panel = Control("Panel", root, {0, 0}, {900, 600});
    panel->AddComponent<Image>();
    // The 10 by 10 size is deliberately wrong, so the native size can only come from the unlock
    // script. Raycasts are off so that the picture takes no presses.
    Control("Picture", panel, {0, 100}, {10, 10})->AddComponent<Image>()->raycastTarget = false;
    int k = 0;
    for (auto& [op, at] : ops) {
      auto* b = Control(op, panel, at, {320, 124});
      b->AddComponent<Image>();
      auto* button = b->AddComponent<Button>();
      // The operation is sent by name, argument included, to the camera object, which is where the
      // unlock script sits. The script is added only later in BuildLocks, but before any press can
      // happen.
      button->clickTargets = {Ref<GameObject>(camObj)};
      button->clickOperations = {op};
      buttons[k++] = b;
    }
    root->SetActive(false);
    return root;
  }

  // Draws each thing in its locked state from the start: the colliders and the button are off, and
  // the toy and the button are half-transparent grey. The unlock script logs a thing that takes
  // touches before it is bought, so a new lock here must begin the same way.
  void BuildLocks() {
    robot = Item("BedroomRobot", {3, 0, 0});
    robot->GetComponent<SpriteRenderer>()->color = kGreyHalf;
    robot->GetComponent<Collider2D>()->SetEnabled(false);
    robotLock = SpriteLock("BedroomRobotLock", {3, 0.2f, 0}, kRobot);

    auto* canvasObj = scene().CreateObject("RoomButtons");
    canvasObj->AddComponent<Canvas>()->sortingLayerName = "Default_Layer";
    canvasObj->AddComponent<RectTransform>();
    nextButton = Control("BedroomNextRoomButton", canvasObj, {700, -300}, {144, 148});
    nextButton->AddComponent<Image>()->color = kGreyHalf;
    nextButton->AddComponent<Button>()->interactable = false;
    // The lock is a child of the button it guards and has the same size, so a press anywhere on
    // the button lands on the lock.
    nextLock = Control("BedroomNextRoomLock", nextButton, {0, 0}, {144, 148});
    nextLock->tag = "lock";
    nextLock->AddComponent<Image>()->sprite = lockPic;
    nextLock->AddComponent<Button>();

    // The locker itself has neither renderer nor collider; only its two parts can be touched. That
    // is the third kind of thing the unlock script must handle, and LookOf recognises it by what
    // is missing.
    locker = scene().CreateObject("BedroomLocker");
    locker->SetPosition({-4, 0, 0});
    for (const char* part : {"Door", "Body"}) {
      auto* p = scene().CreateObject(part, locker);
      p->AddComponent<BoxCollider2D>()->SetEnabled(false);
    }
    lockerLock = SpriteLock("BedroomLockerLock", {-4, 0, 0}, kLocker);

    GameObject* two[2] = {};
    offer = PopUp("UnlockPopUp", two,
                  {{"UnlockButtonPressed(true)", {-180, -220}}, {"UnlockButtonPressed(false)", {180, -220}}});
    yes = two[0];
    no = two[1];
    // Added to the panel after the picture and the buttons, so Picture keeps its place as child 0.
    price = Control("Price", offer->GetChild(1), {0, -90}, {200, 80})->AddComponent<Text>();
    GameObject* one[1] = {};
    shortOfCoins = PopUp("NotEnoughCoinPopUp", one, {{"OkButtonPressed", {0, -210}}});
    ok = one[0];

    auto* ps = scene().CreateObject("Sparkles");
    ps->SetPosition({0, 0, 0});
    sparkles = ps->AddComponent<ParticleSystem>();
    sparkles->looping = false;
    sparkles->burst = 10;

    unlocks = camObj->AddComponent<ItemUnlockScript>();
    // These lists run in parallel: entry i of each describes the same lock. Lock 1, for example,
    // is nextLock guarding nextButton for 50 coins, with offers[1] and shorts[1] as its pictures.
    unlocks->lockButton = {Ref<GameObject>(robotLock), Ref<GameObject>(nextLock), Ref<GameObject>(lockerLock)};
    unlocks->toUnlockItem = {Ref<GameObject>(robot), Ref<GameObject>(nextButton), Ref<GameObject>(locker)};
    unlocks->amountRequiredToUnlock = {30, 50, 20};
    unlocks->unlockingText = offers;
    unlocks->notEnoughCoinText = shorts;
    unlocks->unlockSprite = openPic;
    unlocks->unlockPopUp = offer;
    unlocks->notEnoughCoinPopUp = shortOfCoins;
    unlocks->unlockSound = unlockClip;
    unlocks->unlockPS = sparkles;
    unlocks->priceText = price;
    unlocks->notEnoughSound = errorClip;
  }

  // Reads the script's own list, so it gives the locks of the current room after a revisit too.
  GameObject* LockOf(int i) { return unlocks->lockButton[static_cast<size_t>(i)].get(); }
  GameObject* ThingOf(int i) { return unlocks->toUnlockItem[static_cast<size_t>(i)].get(); }

  // Finger down and finger up get a frame each, so that the scripts see both states.
  void TapWorld(Vec3 at) {
    InputFeed::PointerDown(Screen(at));
    Frame();
    InputFeed::PointerUp();
    Frame();
  }
  void Click(GameObject* control) {
    InputFeed::PointerDown(ScreenCentre(control));
    Frame();
    InputFeed::PointerUp();
    Frame();
  }
  // The way a child opens lock i: a tap on a lock in the room, a press of an on-screen lock.
  void Ask(int i) {
    if (i == kNextRoom) Click(nextLock);
    else TapWorld(LockOf(i)->position());
  }

  struct Look {
    Color color;
    bool touchable;
  };
  // A locker has no picture of its own; its look is white, touchable when both parts are.
  static Look LookOf(GameObject* t) {
    // The order of the checks tells the kinds apart: a Button means an on-screen thing, a collider
    // on the object itself means a toy, and neither means a locker with its two parts.
    if (auto* b = t->GetComponent<Button>()) return {t->GetComponent<Image>()->color, b->interactable};
    if (auto* c = t->GetComponent<Collider2D>()) return {t->GetComponent<SpriteRenderer>()->color, c->enabled()};
    bool door = t->GetChild(0)->GetComponent<Collider2D>()->enabled();
    bool body = t->GetChild(1)->GetComponent<Collider2D>()->enabled();
    EXPECT_EQ(door, body) << "a locker opens and closes as a whole";
    return {kWhite, door && body};
  }

  // Collects, in the order sent, the values that GamePlay events carry under the given parameter.
  // Events of other names are skipped even if they have that parameter.
  std::vector<std::string> Sent(const char* event) const {
    std::vector<std::string> out;
    for (auto& [name, p] : analytics->events)
      if (name == "GamePlay" && p.count(event)) out.push_back(p.at(event));
    return out;
  }
};

// Buys all three locks in one room. Each round starts with an empty wallet and is topped up by
// exactly the price, so a check that asked for more than the price would refuse the purchase.
TEST_F(UnlockTest, BuyingWithExactlyThePriceOpensItForGoodAndLeavesNoCoins) {
  Build(0);
  struct Case {
    int lock;
    int price;
    bool spriteLock;
  };
  const Case cases[] = {{kRobot, 30, true}, {kNextRoom, 50, false}, {kLocker, 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ThingOf(c.lock)->name);
    wallet->AddCoins(c.price);
    ASSERT_EQ(wallet->currentCoin, c.price);
    // The counter keeps growing over the rounds, so only the difference belongs to this lock.
    const int disablesBefore = disables;
    Ask(c.lock);
    ASSERT_TRUE(offer->activeSelf());
    EXPECT_EQ(disables, disablesBefore + 1);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the game stands still while the offer is up";
    EXPECT_EQ(price->text, std::to_string(c.price));
    Image* picture = offer->GetChild(1)->GetChild(0)->GetComponent<Image>();
    EXPECT_EQ(picture->sprite, offers[static_cast<size_t>(c.lock)]);
    EXPECT_EQ(picture->gameObject()->GetComponent<RectTransform>()->sizeDelta,
              Vec2(static_cast<float>(offers[static_cast<size_t>(c.lock)]->pixelWidth), 200.0f))
        << "the picture takes its native size";
    // The picture for missing coins is set together with the offer, before it is known whether the
    // coins suffice.
    EXPECT_EQ(shortOfCoins->GetChild(1)->GetChild(0)->GetComponent<Image>()->sprite,
              shorts[static_cast<size_t>(c.lock)]);

    const int unlockSounds = audio->CountPlayed("test_unlock");
    Click(yes);
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(wallet->currentCoin, 0);
    EXPECT_EQ(Stored(), 0);
    // A purchase is remembered as 1 under the name of the lock object, not of the thing it guards.
    // This is why two locks of one room must not share a name.
    EXPECT_EQ(PlayerPrefs::GetInt(LockOf(c.lock)->name), 1);
    EXPECT_EQ(audio->CountPlayed("test_unlock"), unlockSounds + 1);
    EXPECT_TRUE(sparkles->IsAlive());
    if (c.spriteLock) {
      EXPECT_EQ(LockOf(c.lock)->GetComponent<SpriteRenderer>()->sprite, openPic);
      EXPECT_FALSE(LockOf(c.lock)->GetComponent<Collider2D>()->enabled()) << "a bought lock takes no second tap";
      // The particles were built at x 0, so matching the lock's x (3 for the toy, -4 for the
      // locker) means they were moved there.
      EXPECT_NEAR(sparkles->gameObject()->position().x, LockOf(c.lock)->position().x, 1e-4);
    } else {
      EXPECT_EQ(LockOf(c.lock)->GetComponent<Image>()->sprite, openPic);
      EXPECT_FALSE(LockOf(c.lock)->GetComponent<Button>()->interactable);
    }
    EXPECT_TRUE(LockOf(c.lock)->activeSelf()) << "the open lock shows for a moment";
    Seconds(0.3f);
    EXPECT_FALSE(LockOf(c.lock)->activeSelf());
    Settle();
    EXPECT_EQ(enables, disables) << "the wallet's closing fade gives the room back";
    Look look = LookOf(ThingOf(c.lock));
    EXPECT_EQ(look.color, kWhite);
    EXPECT_TRUE(look.touchable);
  }
  EXPECT_EQ(nextButton->parent()->GetComponent<Canvas>()->sortingLayerName, "Default_Layer")
      << "in the Bedroom the bought button's canvas moves up only at the next start";
  // The texts name the thing behind the lock, not the lock itself, and come in the order of the
  // purchases.
  const std::vector<std::string> pressed = {"4. Bedroom Scene BedroomRobot lock pressed",
                                            "4. Bedroom Scene BedroomNextRoomButton lock pressed",
                                            "4. Bedroom Scene BedroomLocker lock pressed"};
  const std::vector<std::string> spent = {"4. Bedroom Scene BedroomRobot is unlocked",
                                          "4. Bedroom Scene BedroomNextRoomButton is unlocked",
                                          "4. Bedroom Scene BedroomLocker is unlocked"};
  EXPECT_EQ(Sent("LockButtonPressed"), pressed);
  EXPECT_EQ(Sent("CoinSpent"), spent);
}

// 29 coins against a price of 30. The refusal must leave the wallet, the store and the toy as they
// were, and the room stays paused until OK is pressed.
TEST_F(UnlockTest, OneCoinShortChangesNothingAndTellsTheChildWithASoundAndAShake) {
  Build(29);
  Ask(kRobot);
  ASSERT_TRUE(offer->activeSelf());
  Click(yes);
  EXPECT_FALSE(offer->activeSelf());
  ASSERT_TRUE(shortOfCoins->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f) << "still paused behind the second pop-up";
  EXPECT_EQ(audio->CountPlayed("test_error"), 1);
  EXPECT_EQ(wallet->currentCoin, 29);
  EXPECT_EQ(Stored(), 29);
  // The key must be missing altogether; a refused purchase does not write a 0.
  EXPECT_FALSE(PlayerPrefs::HasKey("BedroomRobotLock"));
  EXPECT_TRUE(Sent("CoinSpent").empty());

  // The pop-up shakes in real time, the game's own time being stopped, and comes to rest.
  GameObject* panel = shortOfCoins->GetChild(1);
  const float home = 0;
  float widest = 0;
  // Samples the offset over 20 frames, because a single frame could catch the panel near the
  // middle of its swing. The 60 frames after that let it come to rest at x 0.
  for (int f = 0; f < 20; ++f) {
    Frame();
    widest = std::max(widest, std::abs(panel->localPosition().x - home));
  }
  EXPECT_GT(widest, 8.0f);
  Frame(60);
  EXPECT_NEAR(panel->localPosition().x, home, 1e-4);

  Click(ok);
  EXPECT_FALSE(shortOfCoins->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(robotLock->activeSelf());
  EXPECT_EQ(enables, disables);
  Look look = LookOf(robot);
  EXPECT_EQ(look.color, kGreyHalf);
  EXPECT_FALSE(look.touchable);
  // The button is hidden by now, so the method is called directly. The balance of enables and
  // disables must survive the repeated call.
  unlocks->OkButtonPressed();
  EXPECT_EQ(enables, disables) << "a second OK gives nothing back twice";

  Ask(kRobot);
  EXPECT_TRUE(offer->activeSelf()) << "the lock can be asked about again";
  EXPECT_EQ(Sent("LockButtonPressed").size(), 2u);
}

// With 100 coins each lock could be paid for, so the child's no is the only thing that keeps it
// shut.
TEST_F(UnlockTest, SayingNoKeepsTheLockAndTheGreyLookOfEachKind) {
  Build(100);
  struct Case {
    int lock;
    Color whileAsking;  // an on-screen thing brightens to opaque grey behind the offer
  };
  // The toy does not change during the offer. The white for the locker is merely what LookOf
  // reports for a thing without a picture, which is why the grey checks below leave it out.
  const Case cases[] = {{kRobot, kGreyHalf}, {kNextRoom, kGreyOpaque}, {kLocker, kWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ThingOf(c.lock)->name);
    Look start = LookOf(ThingOf(c.lock));
    if (c.lock != kLocker) {
      EXPECT_EQ(start.color, kGreyHalf);
    }
    EXPECT_FALSE(start.touchable);
    Ask(c.lock);
    ASSERT_TRUE(offer->activeSelf());
    EXPECT_EQ(LookOf(ThingOf(c.lock)).color, c.whileAsking);
    Click(no);
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(LockOf(c.lock)->activeSelf());
    EXPECT_EQ(enables, disables);
    Look after = LookOf(ThingOf(c.lock));
    if (c.lock != kLocker) {
      EXPECT_EQ(after.color, kGreyHalf);
    }
    EXPECT_FALSE(after.touchable);
    EXPECT_FALSE(PlayerPrefs::HasKey(LockOf(c.lock)->name));
  }
  EXPECT_EQ(wallet->currentCoin, 100);
}

TEST_F(UnlockTest, AnUnlockSurvivesARestartOfThePreferenceStore) {
  const std::string path = ::testing::TempDir() + "/unlock_restart_prefs.db";
  // A file left by an earlier run would bring its bought locks along.
  std::filesystem::remove(path);
  SetPrefs(PrefStore::Open(path));
  Build(100);
  Ask(kRobot);
  Click(yes);
  Ask(kNextRoom);
  Click(yes);
  Ask(kLocker);
  Click(no);
  Settle();
  // 100 - 30 - 50 = 20. That would just pay for the locker too, so it stays locked because of the
  // no and not for lack of coins.
  ASSERT_EQ(wallet->currentCoin, 20);

  // Opening the same path again makes the second visit read what reached the file, not values kept
  // in memory by the first store.
  SetPrefs(PrefStore::Open(path));  // the next run of the game
  analytics->events.clear();
  disables = enables = 0;
  // No balance is given, so the 20 coins have to come from the store.
  Revisit(std::nullopt);
  EXPECT_EQ(wallet->currentCoin, 20);
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_FALSE(shortOfCoins->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(disables, 0) << "nothing asks the child again";
  EXPECT_TRUE(Sent("LockButtonPressed").empty());
  for (int i : {kRobot, kNextRoom}) {
    SCOPED_TRACE(ThingOf(i)->name);
    EXPECT_FALSE(LockOf(i)->activeSelf());
    Look look = LookOf(ThingOf(i));
    EXPECT_EQ(look.color, kWhite);
    EXPECT_TRUE(look.touchable);
  }
  EXPECT_EQ(nextButton->parent()->GetComponent<Canvas>()->sortingLayerName, "UI_Layer");
  EXPECT_TRUE(lockerLock->activeSelf());
  EXPECT_FALSE(LookOf(locker).touchable);
  // The file store is replaced before its file is deleted, which also keeps later tests away from
  // it.
  SetPrefs(PrefStore::InMemory());
  std::filesystem::remove(path);
}

TEST_F(UnlockTest, PressingBuyTwiceBuysOnce) {
  Build(100);
  Ask(kRobot);
  ASSERT_TRUE(offer->activeSelf());
  // A second lock while the offer is up is no second offer.
  unlocks->DisplayUnlockPopUp(kLocker);
  // The locker is asked for twice, by a direct call and by a tap. Both must leave buttonIndex on
  // the toy, since that is the lock a yes will buy, and must not lock the room a second time.
  TapWorld(lockerLock->position());
  EXPECT_EQ(unlocks->buttonIndex, kRobot);
  EXPECT_EQ(disables, 1);

  // Two presses in one frame, a press where the button was, the operation once more, and a late
  // "no": one purchase.
  camObj->GetComponent<ItemUnlockScript>()->CallOperation("UnlockButtonPressed(true)");
  // No frame runs between this call and the one before, so the first press must close the offer to
  // further answers at once.
  unlocks->UnlockButtonPressed(true);
  Click(yes);
  unlocks->UnlockButtonPressed(false);
  Settle();
  // 100 - 30, once. The balance would have covered further purchases, so a repeated one would show
  // here as 40 or 10.
  EXPECT_EQ(wallet->currentCoin, 70);
  EXPECT_EQ(Stored(), 70);
  EXPECT_EQ(audio->CountPlayed("test_unlock"), 1);
  EXPECT_EQ(Sent("CoinSpent").size(), 1u);
  EXPECT_FALSE(robotLock->activeSelf());
  EXPECT_TRUE(LookOf(robot).touchable) << "the late no does not lock the bought toy again";
  EXPECT_EQ(enables, disables);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The bought lock is hidden after a delay in game time, which the next offer stops. When the delay
// ends, the script has moved on to the locker, so the hiding has to remember its own lock instead
// of using the one asked about last.
TEST_F(UnlockTest, AnotherOfferSoonAfterAPurchaseKeepsItsOwnLock) {
  Build(100);
  Ask(kRobot);
  Click(yes);
  unlocks->DisplayUnlockPopUp(kLocker);  // within the moment the bought lock still shows
  ASSERT_TRUE(offer->activeSelf());
  Frame(30);  // real time; the game itself stands still
  unlocks->UnlockButtonPressed(false);
  Seconds(0.5f);
  EXPECT_FALSE(robotLock->activeSelf()) << "the bought lock goes";
  EXPECT_TRUE(lockerLock->activeSelf()) << "the lock asked about since stays";
}

TEST_F(UnlockTest, TappingALockRattlesItWhileADragOrAControlLeavesItAlone) {
  Build(0);
  auto* anim = robotLock->GetComponent<Animator>();
  // The finger stays down at first, so that the rattle, the offer and the held camera can be
  // checked before it lifts.
  InputFeed::PointerDown(Screen(robotLock->position()));
  Frame();
  EXPECT_EQ(audio->CountPlayed("test_rattle"), 1);
  EXPECT_EQ(anim->currentClip(), "clickAnimation");
  EXPECT_TRUE(CameraController::stop) << "the room holds still under the finger";
  EXPECT_TRUE(offer->activeSelf());
  InputFeed::PointerUp();
  Frame();
  EXPECT_FALSE(CameraController::stop);
  Click(no);
  // Longer than the 0.4 second clip. The offer is closed first because it holds game time at 0.
  Seconds(0.5f);
  EXPECT_EQ(anim->currentClip(), "idle") << "the click animation ends in the resting pose";

  // A finger busy with a drag, and a press that belongs to an on-screen control, open nothing.
  ItemMover::selectedItem = robot;
  TapWorld(robotLock->position());
  // The dragged item is a static, so it has to be cleared or the next tap would still count as
  // part of a drag.
  ItemMover::selectedItem = nullptr;
  EXPECT_FALSE(offer->activeSelf());
  // Puts the lock in the middle of the view: ten units in front of a camera at z -10 is z 0. The
  // 400 by 400 cover is centred on the canvas and so lies over it.
  robotLock->SetPosition(camObj->position() + Vec3{0, 0, 10});
  Control("Cover", nextButton->parent(), {0, 0}, {400, 400})->AddComponent<Image>();
  TapWorld(robotLock->position());
  EXPECT_FALSE(offer->activeSelf()) << "an on-screen picture lies over the lock";
  EXPECT_EQ(audio->CountPlayed("test_rattle"), 1);
}

TEST_F(UnlockTest, ALockGuardingAButtonElsewhereGreysItUntilBought) {
  Build(0);
  lockerLock->GetComponent<LockScript>()->nextButton = nextButton;
  // BuildLocks already drew the button grey. Painting it white first means the grey seen a frame
  // later comes from the lock's script.
  nextButton->GetComponent<Image>()->color = kWhite;
  Frame();
  EXPECT_EQ(nextButton->GetComponent<Image>()->color, kGreyHalf);
  // Writes the purchase straight to the store under the lock's name. No unlock method runs, so the
  // change has to be picked up from the store within a frame.
  PlayerPrefs::SetInt("BedroomLockerLock", 1);
  Frame();
  EXPECT_EQ(nextButton->parent()->GetComponent<Canvas>()->sortingLayerName, "UI_Layer");
}

TEST_F(UnlockTest, BadSetUpIsNamedInTheLogAndNeverLeavesTheGameStuck) {
  // One faulty setup with the log text it must produce. A null logLine asks for no message, and
  // roomGone drops the check that the room is given back, for the case that destroys the camera
  // object.
  struct Case {
    const char* name;
    std::function<void()> spoil;  // before the room opens
    std::function<void()> act;
    const char* logLine;
    bool roomGone = false;
  };
  // The table is filled before a room exists. The lambdas capture this and read the members only
  // when called, so each sees the objects of its own case's room.
  const Case cases[] = {
      {"a lock number the room does not have", nullptr,
       [this] {
         robotLock->GetComponent<LockScript>()->index = 7;
         TapWorld(robotLock->position());
       },
       "DisplayUnlockPopUp(7): there is no such lock (the room has 3)"},
      {"a price list too short",
       [this] { unlocks->amountRequiredToUnlock.pop_back(); },
       [this] { Ask(kLocker); }, "amountRequiredToUnlock has 2 entries for 3 locks"},
      {"a negative price", [this] { unlocks->amountRequiredToUnlock[kRobot] = -5; },
       [this] { Ask(kRobot); }, "lock 0: amountRequiredToUnlock is -5"},
      {"two locks of one name", [this] { lockerLock->name = "BedroomRobotLock"; }, nullptr,
       "another lock of this room is also named 'BedroomRobotLock'"},
      {"a thing not drawn locked", [this] { robot->GetComponent<Collider2D>()->SetEnabled(true); },
       nullptr, "lock 0 ('BedroomRobotLock') is not bought, yet '/BedroomRobot' takes touches"},
      {"no offer pop-up", [this] { unlocks->unlockPopUp = nullptr; },
       [this] { Ask(kRobot); }, "unlockPopUp is not set; nothing opens"},
      {"no not-enough pop-up", [this] { unlocks->notEnoughCoinPopUp = nullptr; },
       [this] {
         // The price is 50 and the balance 20, so a yes leads to the missing pop-up.
         Ask(kNextRoom);
         Click(yes);
       },
       "notEnoughCoinPopUp is not set; lock 1 ('BedroomNextRoomLock') stays locked"},
      {"no wallet to pay with", nullptr,
       [this] {
         Ask(kRobot);
         // The wallet goes after the offer has opened, so its absence is first met while paying.
         Destroy(wallet->gameObject());
         Frame();
         Click(yes);
       },
       "no CoinCollectionSystem in this scene to pay with; lock 0 ('BedroomRobotLock') stays locked"},
      {"leaving the room with the offer up", nullptr,
       [this] {
         Ask(kRobot);
         // The camera object carries the unlock script. Time was stopped by the offer and must run
         // again although no button was pressed.
         Destroy(camObj);
         Frame();
       },
       nullptr, true},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each case, so that no balance or bought lock carries over.
    SetPrefs(PrefStore::InMemory());
    disables = enables = 0;
    LogCapture log;
    spoil = c.spoil;
    // The first case uses the scene the fixture's SetUp prepared; the later ones must clear it and
    // build the camera and systems again.
    if (first) Build(20);
    else Revisit(20);
    first = false;
    if (c.act) c.act();
    Settle();
    if (c.logLine) {
      EXPECT_TRUE(log.Contains(c.logLine)) << (log.lines().empty() ? "" : log.lines().back());
    }
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the game runs on";
    if (!c.roomGone) {
      EXPECT_EQ(enables, disables) << "the room is given back";
    }
    // Build stored 20, and no case may end in a purchase. The locker would cost exactly 20, but in
    // the case that asks for it the price is missing.
    EXPECT_EQ(Stored(), 20) << "no coin leaves";
  }
}
