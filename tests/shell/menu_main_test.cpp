// The main menu and its companions: the first-run report, the music that lives on, the intro and
// the way to the room selection, the privacy pop-up, the quit pop-up and the consent panel.
#include <optional>

#include "platform/animator.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/ads_script.h"
#include "shell/concent_and_policy.h"
#include "shell/exit_pop_up.h"
#include "shell/main_menu_script.h"
#include "shell/parent_gate.h"
#include "shell/splash_controller.h"
#include "tests/shell/loading_fixture.h"

using namespace sp;
using loading_test::Report;

namespace {

// SetUp's builder compares a loaded name with this constant, so a load under any other spelling
// would give a placeholder object instead of the menu.
const char* kMenu = "1. Main Menu Scene";

// Builds the object with an Image beside the Button, because the Play test later reads the fade
// from that Image's alpha. The GameObject is reached through the returned Button.
Button* MakeButton(Scene& s, const std::string& name, GameObject* parent) {
  auto* o = s.CreateObject(name, parent);
  o->AddComponent<RectTransform>();
  o->AddComponent<Image>();
  return o->AddComponent<Button>();
}

// The menu's parts, as a scene file would lay them out.
struct Menu {
  GameObject* title = nullptr;
  Button *play = nullptr, *rate = nullptr, *pp = nullptr, *setting = nullptr;
  GameObject* extra = nullptr;  // a menu object hidden before the privacy pop-up comes
  GameObject* quit = nullptr;   // the quit pop-up's object
  ExitPopUp* exit = nullptr;
  GameObject* popUp = nullptr;
  AudioSource* music = nullptr;
  AudioSource* prop = nullptr;  // any effect source of the scene
  AudioSource* managerSource = nullptr;
  AdsScript* ads = nullptr;
  MainMenuScript* menu = nullptr;
};

// Creates the objects and fills in the scripts' references inside a single batch, with EndBatch
// after the last assignment. Keep new wiring above EndBatch, so that a script is not started with
// a field still empty.
Menu BuildMenu(Scene& s) {
  Menu m;
  s.BeginBatch();
  s.CreateObject("GameManager")->AddComponent<GameManager>();
  auto* music = s.CreateObject("BGMusic");
  m.music = music->AddComponent<AudioSource>();
  m.music->clip = Assets::MakeClip("test_tune", 30);
  m.music->loop = m.music->playOnAwake = true;
  auto* sm = s.CreateObject("SoundManager");
  m.managerSource = sm->AddComponent<AudioSource>();
  auto* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  m.title = s.CreateObject("Title", canvas);
  m.title->AddComponent<RectTransform>();
  // The title starts away from its resting place. The intro test expects it at kTitleInY * 100
  // later, which shows that the menu moved it.
  m.title->SetLocalPosition({0, 1000, 0});
  auto* wobble = m.title->AddComponent<Animator>();
  wobble->clips.push_back({"Wobble", 1, true, {}, {}});
  // The animators of the title and the Play button start switched off, so finding them enabled
  // after the intro proves that the menu turned them on.
  wobble->SetEnabled(false);
  m.play = MakeButton(s, "Play", canvas);
  m.play->gameObject()->SetLocalPosition({0, -700, 0});
  auto* pulse = m.play->gameObject()->AddComponent<Animator>();
  pulse->clips.push_back({"Pulse", 1, true, {}, {}});
  pulse->SetEnabled(false);
  m.rate = MakeButton(s, "Rate", canvas);
  m.pp = MakeButton(s, "Privacy", canvas);
  m.setting = MakeButton(s, "Settings", canvas);
  // These three buttons start at zero width and height and grow during the intro, while Play flies
  // in from y -700 at full size.
  for (Button* b : {m.rate, m.pp, m.setting}) b->gameObject()->SetLocalScale({0, 0, 1});
  m.extra = s.CreateObject("Extra", canvas);
  m.extra->SetActive(false);

  m.quit = s.CreateObject("ExitPopUp", canvas);
  m.quit->AddComponent<AudioSource>();
  m.exit = m.quit->AddComponent<ExitPopUp>();
  m.exit->ExitPopBg = s.CreateObject("ExitPopBg", m.quit);
  m.exit->blackTexture = s.CreateObject("Black", m.quit);
  // The quit pop-up hides just Play and Rate here. The back key test looks at these two and
  // expects them back after NoButton.
  m.exit->arrayOfButtonsToHide = {m.play->gameObject(), m.rate->gameObject()};
  m.exit->buttonClickSound = Assets::MakeClip("test_click", 0.1f);

  m.popUp = s.CreateObject("PrivacyPopUp", canvas);
  // Inactive from the start, so an active pop-up in a test can only have been opened by the
  // running scripts.
  m.popUp->SetActive(false);
  // Stands for ordinary scene sound. It is neither the music nor the SoundManager's source, so the
  // privacy pop-up is expected to silence it and leave those two alone.
  m.prop = s.CreateObject("Fountain")->AddComponent<AudioSource>();

  auto* sys = s.CreateObject("Menu");
  m.ads = sys->AddComponent<AdsScript>();
  m.ads->personalizeObjectPopUp = m.popUp;
  m.ads->exitPopUp = m.quit;
  // The list includes the Extra object, which is already inactive. Restoring must therefore bring
  // back the earlier state of each entry and not simply activate the whole list.
  m.ads->UIButtons = {m.play->gameObject(), m.rate->gameObject(), m.pp->gameObject(), m.setting->gameObject(), m.extra};
  m.menu = sys->AddComponent<MainMenuScript>();
  m.menu->title = m.title;
  m.menu->playButton = m.play;
  m.menu->rateUsButton = m.rate;
  m.menu->ppButton = m.pp;
  m.menu->settingButton = m.setting;
  m.menu->exit = m.quit;
  m.menu->bgMusicInstance = m.music;
  m.menu->rateUsLink = "org.schoolplay.test";
  s.EndBatch();
  return m;
}

// Counts exact name matches and returns true from the callback whether or not an object matches,
// so a duplicate raises the count instead of being missed after the first find.
int CountNamed(const Scene& s, const std::string& name) {
  int n = 0;
  s.Walk(false, [&](const GameObject* o) {
    n += o->name == name ? 1 : 0;
    return true;
  });
  return n;
}

}  // namespace

class MainMenuTest : public loading_test::LoadingFixture {
 protected:
  // Replaced as a whole each time the builder makes the menu, so its pointers belong to the latest
  // one. A test that follows an object across a reload needs its own Ref, as the music test does.
  Menu m;

  void SetUp() override {
    LoadingFixture::SetUp();
    // bgMusic is static and outlives a scene, so it is cleared before and after each test.
    // Otherwise a test could begin with a pointer to music from a scene that is gone.
    MainMenuScript::bgMusic = nullptr;
    files = {kMenu, "LoadingScene", "Selection Scene"};
    // Opening the main menu by name builds it again, as its scene file would.
    SceneManager::SetBuilder([this](Scene& s, const std::string& n) {
      // Records each scene in build order. After one OpenMenu the list holds one name, so a size
      // of 2 means that exactly one further scene was built.
      built.push_back(n);
      if (n == kMenu) m = BuildMenu(s);
      else s.CreateObject("Built " + n);
      return true;
    });
  }
  void TearDown() override {
    MainMenuScript::bgMusic = nullptr;
    LoadingFixture::TearDown();
  }

  // The default of 1 counts as accepted and keeps the privacy pop-up away. A negative value writes
  // nothing, so whatever the store already holds decides. The scene change is applied at once and
  // one frame is run, so callers find the new menu already in m.
  void OpenMenu(int consent = 1) {
    if (consent >= 0) PlayerPrefs::SetInt("Consent", consent);
    ASSERT_TRUE(SceneManager::LoadScene(kMenu));
    Engine::Current()->ApplySceneChange();
    Frame();
  }
  // Matches all three strings of a report, with the category fixed to MainMenu, so a changed event
  // or value text shows up as a count of 0.
  int Reported(const std::string& event, const std::string& value) const {
    return analytics->Count(Report{"MainMenu", event, value});
  }
};

// Opens the menu three times against the same preference store. The count stays at 1 because the
// Analytics entry written by the first opening outlives the scene.
TEST_F(MainMenuTest, TheFirstRunIsReportedOnceWhateverComesAfter) {
  OpenMenu();
  EXPECT_EQ(Reported("FirstTimePlay", "First Time And New User"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Analytics"), 1);
  // Back to the menu, in this run or a later one: the store remembers.
  OpenMenu();
  OpenMenu();
  EXPECT_EQ(Reported("FirstTimePlay", "First Time And New User"), 1);
}

TEST_F(MainMenuTest, EveryReturnRestartsTheMusicWithTheMenusOwnObjectAndKeepsOnlyOne) {
  OpenMenu();
  // The Ref tells whether the first source still exists. m.music cannot, since the next OpenMenu
  // overwrites it with the new menu's source.
  Ref<AudioSource> first = m.music;
  EXPECT_EQ(MainMenuScript::bgMusic, first.get());
  // The music goes on into the next scene.
  ASSERT_TRUE(SceneManager::LoadScene("Selection Scene"));
  Frame();
  EXPECT_TRUE(first);
  EXPECT_EQ(CountNamed(scene(), "BGMusic"), 1);

  // Set before the menu is rebuilt. The static setting has to reach the new source, which is a
  // different object from the one that was playing.
  GameManager::musicState = false;
  OpenMenu();
  Frame();
  EXPECT_FALSE(first) << "the old music object is gone";
  EXPECT_EQ(MainMenuScript::bgMusic, m.music);
  EXPECT_EQ(CountNamed(scene(), "BGMusic"), 1);
  EXPECT_EQ(m.music->volume, 0.0f) << "music switched off in the settings stays off";
}

TEST_F(MainMenuTest, ButtonsWakeAfterTheIntroAndPlayLeavesForTheRoomSelection) {
  OpenMenu();
  EXPECT_FALSE(m.play->interactable);
  EXPECT_FALSE(m.setting->interactable);
  // At 0.6 s the title has landed and wobbles while Play is still moving. The next 1.1 s bring the
  // total to 1.7 s, by which time the buttons must be awake.
  Seconds(0.6f);
  // The constant is multiplied by 100 to compare it with the local position, and half a unit of
  // tolerance absorbs the last step of the movement.
  EXPECT_NEAR(m.title->localPosition().y, MainMenuScript::kTitleInY * 100, 0.5f);
  EXPECT_TRUE(m.title->GetComponent<Animator>()->enabled());
  EXPECT_FALSE(m.play->interactable) << "still flying in";
  Seconds(1.1f);
  for (Button* b : {m.play, m.rate, m.pp, m.setting}) EXPECT_TRUE(b->interactable) << b->name();
  EXPECT_NEAR(m.play->gameObject()->localPosition().y, MainMenuScript::kPlayInY * 100, 0.5f);
  EXPECT_FLOAT_EQ(m.setting->gameObject()->localScale().x, 1);
  EXPECT_TRUE(m.play->gameObject()->GetComponent<Animator>()->enabled());

  // Play's rotation is set by hand, so the check for 0 below passes only if the click handler
  // straightens the button as well as stopping its animator.
  m.play->gameObject()->SetLocalRotation(12);  // caught mid-wiggle
  m.menu->OnClickPlayButton();
  m.menu->OnClickPlayButton();  // a second tap does nothing more
  EXPECT_EQ(Reported("PlayButtonClicked", "Play Button Clicked"), 1);
  EXPECT_FALSE(m.play->gameObject()->GetComponent<Animator>()->enabled());
  EXPECT_FLOAT_EQ(m.play->gameObject()->localRotation(), 0);
  for (Button* b : {m.play, m.rate, m.pp, m.setting}) EXPECT_FALSE(b->interactable) << b->name();
  EXPECT_FALSE(m.quit->activeSelf()) << "no quit pop-up on the way out";

  // Title away (1 s), buttons fade (0.5 s), then the standard exit (0.8 s + 0.8 s).
  Seconds(1.6f);
  // The title and the fade take 1.5 s together, so at 1.6 s the alpha is already 0. The exit adds
  // another 1.6 s and ends near 3.1 s, which falls inside the second wait.
  EXPECT_NEAR(m.rate->gameObject()->GetComponent<Image>()->color.a, 0, 0.01f);
  EXPECT_TRUE(built.size() == 1) << "not yet left";
  Seconds(1.6f);
  ASSERT_EQ(built.size(), 2u);
  EXPECT_EQ(built.back(), "LoadingScene");
  // Play loads the loading screen and leaves the real destination in the static SceneNumber, so
  // both have to be checked.
  EXPECT_EQ(LoadingScene::SceneNumber, 17);
}

TEST_F(MainMenuTest, RateOpensOnlyTheStorePageAndOnlyPastTheGrownUpCheck) {
  std::vector<std::string> opened;
  // The handler holds a reference to the local vector and must be removed before this test ends.
  // That happens right after the answer is given.
  System::SetOpenUrlHandler([&](const std::string& url) { opened.push_back(url); });
  OpenMenu();
  LogCapture log;
  m.menu->OnClickRateUs();  // no gate in this menu: the link stays shut
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(log.Contains("parentGate is not set"));

  Scene& s = Engine::Current()->scene();
  auto* gateObject = s.CreateObject("Gate");
  auto* gate = gateObject->AddComponent<ParentGate>();
  gate->popUp = s.CreateObject("Card", gateObject);
  // The gate gets three answer buttons, each with its own number text, pushed in step so that one
  // index means the same answer in both lists.
  for (int i = 0; i < 3; ++i) {
    gate->answerButtons.push_back(MakeButton(s, "Answer" + std::to_string(i), gate->popUp.get()));
    gate->answerTexts.push_back(s.CreateObject("Number", gate->answerButtons.back()->gameObject())->AddComponent<Text>());
  }
  Frame();
  m.menu->parentGate = gate;
  m.menu->OnClickRateUs();
  EXPECT_TRUE(opened.empty()) << "nothing opens before the answer";
  // The right answer is asked of the gate and not fixed in the test, since its position among the
  // three buttons belongs to the gate.
  gate->Answer(gate->correctAnswerIndex());
  System::SetOpenUrlHandler(nullptr);
  // The link set in BuildMenu is a bare package name. The expected address shows that the menu
  // puts the store prefix in front of it, and the single entry shows that the refused first click
  // opened nothing.
  EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=org.schoolplay.test"});
  EXPECT_EQ(Reported("RateUs", "RateUs Button Clicked"), 1);
}

// ---- the privacy pop-up

TEST_F(MainMenuTest, PrivacyPopUpStopsTheGameUntilAcceptedAndGivesBackOnlyWhatWasShown) {
  // A stored 0 means that the question has not been accepted, so the pop-up falls due although the
  // entry exists.
  OpenMenu(0);
  EXPECT_FALSE(m.play->gameObject()->activeSelf()) << "the menu hides while the pop-up is due";
  Seconds(1.05f);
  ASSERT_TRUE(m.popUp->activeSelf());
  // With the time scale at 0 the intro stands still. PrivacyPolicyPopUpButtonPressed has to set it
  // back to 1 or the menu's buttons would not wake.
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(m.prop->volume, 0);
  EXPECT_EQ(m.music->volume, 1) << "the music plays on";
  EXPECT_EQ(m.managerSource->volume, 1);
  EXPECT_FALSE(m.quit->activeSelf());
  {
    LogCapture log;
    InputFeed::KeyDown(Key::Back);
    Frame();
    EXPECT_EQ(log.Count("Exit Button Pressed"), 0) << "no quit pop-up while the privacy pop-up is up";
  }
  // The privacy button pressed again (twice) while it is up must not make the menu forget.
  m.ads->PrivacyPolicyButtonPressed();
  m.ads->PrivacyPolicyButtonPressed();
  m.ads->PrivacyPolicyPopUpButtonPressed();
  EXPECT_FALSE(m.popUp->activeSelf());
  for (Button* b : {m.play, m.rate, m.pp, m.setting}) EXPECT_TRUE(b->gameObject()->activeSelf()) << b->name();
  EXPECT_FALSE(m.extra->activeSelf()) << "hidden before the pop-up, hidden after it";
  EXPECT_TRUE(m.quit->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("Consent"), 1);
  EXPECT_EQ(Time::timeScale(), 1);
  // Sound effects return at 0.5 and not at full volume, unlike the music, which stayed at 1
  // throughout.
  EXPECT_EQ(m.prop->volume, 0.5f);

  // The intro, frozen while the pop-up was up, goes on.
  Seconds(1.0f);
  // About 1.05 s of the intro ran before the freeze and 1.0 s after it, which is more than the 1.7
  // s it needs.
  EXPECT_TRUE(m.play->interactable);
  // Passing -1 leaves the store untouched, so this opening reads the 1 that accepting has just
  // written.
  OpenMenu(-1);
  Seconds(1.2f);
  EXPECT_FALSE(m.popUp->activeSelf()) << "accepted once, asked no more";
}

TEST_F(MainMenuTest, WhatTheStoredConsentDecides) {
  // The rows show that 1 alone among the tried values counts as accepted: a missing entry and a 7
  // both bring the question. The last row has no entry either, but the switched-off pop-up takes
  // precedence.
  struct Case {
    int consent;  // -1: never stored
    bool showPopUp, asked;
  } cases[] = {{-1, true, true}, {1, true, false}, {7, true, true}, {-1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("consent " + std::to_string(c.consent) + (c.showPopUp ? "" : ", pop-up switched off"));
    // A new store for each row. Without it the last row, which writes nothing, would read the 7
    // left by the row before.
    SetPrefs(PrefStore::InMemory());
    GameManager::showPopUp = c.showPopUp;
    // A row that ends with the pop-up open leaves time stopped, and the next row's wait for its
    // own pop-up would then never advance.
    Time::SetTimeScale(1);
    OpenMenu(c.consent);
    Seconds(1.1f);
    EXPECT_EQ(m.popUp->activeSelf(), c.asked);
    EXPECT_EQ(m.rate->gameObject()->activeSelf(), !c.asked);
    EXPECT_FALSE(m.extra->activeSelf());
  }
}

TEST_F(MainMenuTest, OnlineTheMenuStartsTheAdvertsOfflineItLeavesThemAlone) {
  AdsWrapper();
  PlayerPrefs::SetInt("ConsentSet", 0);
  // Offline comes first because mobAdsInitialized is static. After an online opening it would
  // already be true and the offline check would mean nothing.
  System::SetNetworkReachable(false);
  OpenMenu();
  EXPECT_EQ(PlayerPrefs::GetInt("ConsentSet"), 0);
  EXPECT_FALSE(GameManager::mobAdsInitialized);

  System::SetNetworkReachable(true);
  OpenMenu();
  EXPECT_EQ(PlayerPrefs::GetInt("ConsentSet"), 1) << "every online start stores it, over an earlier 0";
  EXPECT_TRUE(GameManager::mobAdsInitialized);
}

TEST_F(MainMenuTest, AnyScenesAdsScriptSetsTheBannerAndClearsADueAdvertOffline) {
  struct Case {
    // The first row clears showAds and leaves the banner alone. The two online rows set
    // isBannerHide to the opposite of showBannerAd. The last row is offline too, yet keeps showAds
    // because the adverts were not initialised.
    bool initialised, online, showBannerAd, hiddenBefore;
    bool hiddenAfter, showAdsAfter;
  } cases[] = {
      {true, false, true, false, false, false},  // offline: no interstitial is due
      {true, true, false, false, true, true},    // this scene hides the banner
      {true, true, true, true, false, true},     // and the next shows it again
      {false, false, false, false, false, true}, // adverts never started: nothing is touched
  };
  AdsWrapper();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.online ? "online" : "offline") + (c.showBannerAd ? " banner" : " no banner"));
    GameManager::mobAdsInitialized = c.initialised;
    GameManager::isBannerHide = c.hiddenBefore;
    // Raised again for each row, since the first row clears it and the later rows expect to find
    // it still true.
    GameManager::showAds = true;
    System::SetNetworkReachable(c.online);
    Named("6. Washroom Scene");
    scene().BeginBatch();
    auto* a = scene().CreateObject("Ads")->AddComponent<AdsScript>();
    a->showBannerAd = c.showBannerAd;
    scene().EndBatch();
    Frame();
    EXPECT_EQ(GameManager::isBannerHide, c.hiddenAfter);
    EXPECT_EQ(GameManager::showAds, c.showAdsAfter);
    // Removes this row's script, so that the next row is decided by its own showBannerAd value
    // alone.
    Destroy(a->gameObject());
  }
}

// ---- the quit pop-up

TEST_F(MainMenuTest, BackKeyOpensTheQuitPopUpOnceAndNoPutsEverythingBack) {
  OpenMenu();
  Seconds(2);
  LogCapture log;
  // Three presses in three frames must log one opening. The presses that arrive while the pop-up
  // is up are ignored.
  for (int i = 0; i < 3; ++i) {
    InputFeed::KeyDown(Key::Back);
    Frame();
  }
  EXPECT_EQ(log.Count("Exit Button Pressed"), 1);
  EXPECT_TRUE(m.exit->ExitPopBg->activeSelf());
  EXPECT_TRUE(m.exit->blackTexture->activeSelf());
  EXPECT_FALSE(m.play->gameObject()->activeSelf());
  EXPECT_FALSE(m.rate->gameObject()->activeSelf());

  m.exit->NoButton();
  EXPECT_FALSE(m.exit->ExitPopBg->activeSelf());
  EXPECT_FALSE(m.exit->blackTexture->activeSelf());
  EXPECT_TRUE(m.play->gameObject()->activeSelf());
  EXPECT_FALSE(System::quitRequested());

  auto& audio = dynamic_cast<RecordingAudio&>(AudioBackend::Current());
  // NoButton was pressed earlier, so the log is emptied here and the single click counted below
  // belongs to YesButton.
  audio.ClearLog();
  InputFeed::KeyDown(Key::Back);
  Frame();
  m.exit->YesButton();
  EXPECT_TRUE(System::quitRequested());
  EXPECT_EQ(Reported("QuitedGame", "Game Quit"), 1);
  EXPECT_EQ(audio.CountPlayed("test_click"), 1);
}

// ---- the consent panel and the splash

TEST_F(MainMenuTest, ConsentPanelAsksOnceAndStoresTheAnswer) {
  struct Case {
    // An optional keeps nothing stored apart from a stored 0. A 0 is an answer already given, so
    // the panel stays closed in that row, and a later Accept still overwrites it with 1.
    std::optional<int> stored;
    bool decline;
    bool panelAtStart;
    int after;
  } cases[] = {{std::nullopt, false, true, 1}, {std::nullopt, true, true, 0}, {0, false, false, 1}};
  AdsWrapper();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? "stored " + std::to_string(*c.stored) : "nothing stored");
    SetPrefs(PrefStore::InMemory());
    if (c.stored) PlayerPrefs::SetInt("ConsentSet", *c.stored);
    scene().BeginBatch();
    auto* o = scene().CreateObject("Consent");
    auto* cp = o->AddComponent<ConcentAndPolicy>();
    cp->consentPanel = scene().CreateObject("ConsentPanel", o);
    cp->privacyPanel = scene().CreateObject("PrivacyPanel", o);
    cp->privacyPanel->SetActive(false);
    scene().EndBatch();
    Frame();
    EXPECT_EQ(cp->consentPanel->activeSelf(), c.panelAtStart);
    // Opening and closing the privacy text comes before the answer, so each row also shows that
    // reading it does not get in the way of Accept or Decline.
    cp->ShowPrivacy();
    EXPECT_TRUE(cp->privacyPanel->activeSelf());
    cp->PrivacyOkay();
    EXPECT_FALSE(cp->privacyPanel->activeSelf());
    if (c.decline) cp->Decline();
    else cp->Accept();
    EXPECT_FALSE(cp->consentPanel->activeSelf());
    // The default of -1 differs from both answers, so a Decline that stored nothing cannot pass
    // for a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt("ConsentSet", -1), c.after);
    Destroy(o);
  }
}

TEST_F(MainMenuTest, SplashOpensAtStartClosesOnRequestAndNamesAMissingClip) {
  scene().BeginBatch();
  auto* o = scene().CreateObject("Splash");
  auto* anim = o->AddComponent<Animator>();
  // The animator does not start a clip by itself, and Close is first in its list. Finding Open
  // playing therefore shows that the splash chose it by name.
  anim->playFirstOnStart = false;
  anim->clips = {{"Close", 0.5f, false, {}, {}}, {"Open", 0.5f, false, {}, {}}};
  auto* splash = o->AddComponent<SplashController>();
  splash->openingAnimation = "Open";
  // The animator holds Close and Open but no Shut, so closing must log the name and leave the
  // current clip as it was.
  splash->closingAnimation = "Shut";
  scene().EndBatch();
  Frame();
  EXPECT_EQ(SplashController::instance, splash);
  EXPECT_EQ(anim->currentClip(), "Open");
  LogCapture log;
  splash->CloseSplash();
  EXPECT_TRUE(log.Contains("'Shut' is not a clip")) << "a clip name that is wrong is named";
  EXPECT_EQ(anim->currentClip(), "Open");
}
