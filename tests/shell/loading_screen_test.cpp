// The loading screen: how long the bar takes and what it reads, the due interstitial half way,
// the banner and music it brings back, and where it goes when its target cannot open.
#include <optional>

#include "tests/shell/loading_fixture.h"

using namespace sp;
using namespace loading_test;

namespace {

// The screen logs this line when it tries to open its target, so counting it counts the attempts.
const char* const kGoLine = ".....................Loading The Desired Scene.....................";
const Report kInterstitialReport{"Loading", "Interstitial", "Interstitial Ad Shown"};

}  // namespace

class LoadingScreenTest : public LoadingFixture {
 protected:
  // This handle goes empty when the scene changes and the component is destroyed. The loops below
  // use that as the sign that the screen has left.
  Ref<LoadingScene> loading;
  Ref<ScreenFader> fader;
  Ref<Image> bar;
  Ref<Text> percent;
  Ref<GameObject> loadingCaption, adsCaption;

  // The loading screen as a scene of its own, entered from `from`.
  void Build(int sceneNumber, const std::string& from = "4. Bedroom Scene") {
    // The loading screen's own file exists in every case, so a way back to it would be possible;
    // the screen has to turn it down by name.
    files.insert(std::string(LoadingScene::kLoadingSceneName));
    // Both statics are set before the component is made, as they are when LoadingScene::LoadScene
    // leads here.
    LoadingScene::SceneNumber = sceneNumber;
    LoadingScene::cameFrom = from;
    Named(std::string(LoadingScene::kLoadingSceneName));
    scene().BeginBatch();
    GameObject* faderObject = Fader();
    // Kept across the change so the test can see how the screen left.
    scene().DontDestroyOnLoad(faderObject);
    fader = faderObject->GetComponent<ScreenFader>();
    GameObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* barImage = scene().CreateObject("Bar", canvas)->AddComponent<Image>();
    barImage->type = Image::Type::Filled;
    bar = barImage;
    percent = scene().CreateObject("Percent", canvas)->AddComponent<Text>();
    loadingCaption = scene().CreateObject("LoadingCaption", canvas);
    adsCaption = scene().CreateObject("AdsCaption", canvas);
    auto* l = scene().CreateObject("Loading")->AddComponent<LoadingScene>();
    // The references are filled in before the batch ends and before the first frame, in which the
    // screen already writes the text and picks the caption.
    l->LoadingBar = barImage;
    l->percentageText = percent.get();
    l->loadingTextObject = loadingCaption.get();
    l->adsTextObject = adsCaption.get();
    loading = l;
    scene().EndBatch();
  }
};

// At 0.3 of the bar per second a full bar takes 1 / 0.3 s, which is 200 frames of 1/60 s. The
// limit of 400 frames only stops a bar that never fills.
TEST_F(LoadingScreenTest, FillsForAboutThreeSecondsThenOpensTheTargetTheFrameAfterTheBarIsFull) {
  files.insert("Selection Scene");
  Build(17);
  LogCapture log;
  const float dt = 1.0f / 60;
  int frames = 0;
  std::vector<std::string> texts;
  while (loading && loading->fill() < 1 && frames < 400) {
    Frame(dt);
    ++frames;
    texts.push_back(percent->text);
    EXPECT_LE(bar->fillAmount, 1.0f);
    EXPECT_TRUE(built.empty()) << "opened before the bar was full, frame " << frames;
  }
  ASSERT_TRUE(loading);
  EXPECT_NEAR(frames * dt, 1 / 0.3f, 2 * dt);
  // The first frame adds 0.3 / 60 = 0.005, and the text must already show that amount, not the 0
  // from before it.
  EXPECT_EQ(texts.front(), LoadingScene::ProgressText(0.3f * dt)) << "the text lags the bar";
  EXPECT_EQ(texts.back(), "Loading: 100%");
  // The bar is full but nothing has been opened yet, so the child sees 100% for a frame before the
  // scene changes.
  EXPECT_FALSE(log.Contains(kGoLine));

  Frame(dt);
  EXPECT_EQ(built, std::vector<std::string>{"Selection Scene"});
  EXPECT_EQ(log.Count(kGoLine), 1);
  ASSERT_TRUE(fader);
  EXPECT_EQ(fader->FadingDirection, 1);
  EXPECT_EQ(analytics->Count({"Loading", "LoadingStart", "Loading Scene"}), 1);
}

// The percentage is rounded to the nearest whole number: 0.372 gives 37, 0.375 is 37.5 and goes up
// to 38, and 0.999 already reads 100. Values below 0 or above 1 are held to 0% and 100%.
TEST(LoadingProgressText, ReadsWholePercentsWithoutASpaceBeforeTheSign) {
  struct Case {
    float fill;
    const char* text;
  } cases[] = {{0, "Loading: 0%"},     {0.372f, "Loading: 37%"}, {0.375f, "Loading: 38%"},
               {0.999f, "Loading: 100%"}, {1, "Loading: 100%"},  {-0.5f, "Loading: 0%"},
               {1.7f, "Loading: 100%"}};
  for (const Case& c : cases) EXPECT_EQ(LoadingScene::ProgressText(c.fill), c.text) << c.fill;
}

// Which interstitial flags the screen turns into requests, and in which frames. Both flags make
// two requests, but the second finds the first advert still on screen: one showing, one report.
TEST_F(LoadingScreenTest, TurnsEachDueFlagIntoOneInterstitialFromTheFirstFramePastHalf) {
  struct Case {
    bool showAds, showAdsOnHome;
    int requests, shows;
    // The adverts caption follows showAds alone; an advert due only through showAdsOnHome leaves
    // the loading caption up.
    bool adsCaption;
  } cases[] = {{false, false, 0, 0, false}, {true, false, 1, 1, true}, {false, true, 1, 1, false},
               {true, true, 2, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "showAds " << c.showAds << ", showAdsOnHome " << c.showAdsOnHome);
    GameManager::showAds = c.showAds;
    GameManager::showAdsOnHome = c.showAdsOnHome;
    analytics->reports.clear();
    files.insert("Selection Scene");
    // MobAdsNetwork owns the advert and this pointer only borrows it, so its count is read before
    // Restart resets the wrapper's statics.
    CountedInterstitial* ad = AdsWrapper();
    Build(17);
    Frame();
    EXPECT_EQ(adsCaption->activeSelf(), c.adsCaption);
    EXPECT_NE(loadingCaption->activeSelf(), c.adsCaption);

    // A request consumes one flag; the frames in which the flags went down are the request frames.
    std::vector<int> requestFrames;
    // Starts at 1 because one frame has already run for the captions.
    int frame = 1;
    while (loading && frame < 400) {
      const float before = loading->fill();
      // The two flags add up to the number of requests still due, from 0 to 2, and a drop of one
      // across a frame marks a request.
      const int due = GameManager::showAds + GameManager::showAdsOnHome;
      Frame();
      ++frame;
      const int now = GameManager::showAds + GameManager::showAdsOnHome;
      if (now < due) {
        EXPECT_EQ(due - now, 1) << "two requests in one frame";
        requestFrames.push_back(frame);
        if (requestFrames.size() == 1) {
          // The fill was below half before this frame and, if the screen is still there, at least
          // half after it, so the request came in the very frame that crossed the middle.
          EXPECT_LT(before, 0.5f) << "not the first frame past half";
          EXPECT_EQ(ad->shows, 1) << "the first request shows the loaded advert at once";
          if (loading) {
            EXPECT_GE(loading->fill(), 0.5f);
          }
        }
      }
    }
    EXPECT_EQ(static_cast<int>(requestFrames.size()), c.requests);
    if (c.requests == 2) {
      // With both flags up, the second request follows in the next frame, not in the same one and
      // not later.
      EXPECT_EQ(requestFrames[1], requestFrames[0] + 1);
    }
    EXPECT_EQ(ad->shows, c.shows);
    EXPECT_EQ(analytics->Count(kInterstitialReport), c.shows) << "reported once the advert opened";
    EXPECT_FALSE(GameManager::showAds);
    EXPECT_FALSE(GameManager::showAdsOnHome);
    // Restarting at the end of a row works because SetUp has already prepared the first one.
    Restart();
  }
}

TEST_F(LoadingScreenTest, AFrameThatJumpsPastHalfToFullStillAsksThenOpensInTheNextFrame) {
  files.insert("Selection Scene");
  GameManager::showAds = true;
  GameManager::showAdsOnHome = true;
  CountedInterstitial* ad = AdsWrapper();
  Build(17);
  Frame(0.25f);  // 0.075 of the bar
  // LoadingTime is the share of the bar added per second, so a larger value fills it faster: 0.25
  // s * 4 = 1. With the 0.075 already there that makes 1.075, which must be held at 1.
  loading->LoadingTime = 4;  // the next frame of 0.25 s adds a whole bar
  Frame(0.25f);
  EXPECT_EQ(loading->fill(), 1.0f);
  EXPECT_EQ(percent->text, "Loading: 100%");
  // This frame both crosses the middle and fills the bar. The request for showAds must still be
  // made in it, because the next frame opens the target.
  EXPECT_EQ(ad->shows, 1);
  EXPECT_TRUE(built.empty());
  Frame(0.25f);
  EXPECT_EQ(built, std::vector<std::string>{"Selection Scene"});
  EXPECT_EQ(ad->shows, 1);
  // The home interstitial had no frame past half left on this screen; it waits for the next one.
  EXPECT_TRUE(GameManager::showAdsOnHome);
}

TEST_F(LoadingScreenTest, AnInterstitialThatNeverOpensIsNotReportedAsShown) {
  files.insert("Selection Scene");
  GameManager::showAds = true;
  CountedInterstitial* ad = AdsWrapper();
  // Show is still called and counted, but the advert answers with a failure. The report depends on
  // the advert opening, not on the request.
  ad->opens = false;
  Build(17);
  LogCapture log;
  // A little longer than the 3.33 s the bar takes, so a failed advert must not hold up the target.
  Seconds(3.5f);
  EXPECT_EQ(built, std::vector<std::string>{"Selection Scene"});
  EXPECT_EQ(ad->shows, 1);
  EXPECT_TRUE(log.Contains("HandleInterstitialFailedToShow event received with message: The advert could not be shown"))
      << Lines(log);
  EXPECT_EQ(analytics->Count(kInterstitialReport), 0);
}

// AdsWrapper is not called here, so no wrapper exists. The flag goes down all the same, and the
// advert does not come due again on the next loading screen.
TEST_F(LoadingScreenTest, ADueInterstitialWithoutAnAdsWrapperIsDroppedWithALogLine) {
  files.insert("Selection Scene");
  GameManager::showAds = true;
  Build(17);
  LogCapture log;
  Seconds(3.5f);
  EXPECT_EQ(built, std::vector<std::string>{"Selection Scene"});
  EXPECT_FALSE(GameManager::showAds);
  EXPECT_TRUE(log.Contains("no ads wrapper is running"));
  EXPECT_EQ(analytics->Count(kInterstitialReport), 0);
}

// The banner comes back only if the ads are initialised and it was hidden. In the third row it is
// hidden without initialised ads, so it is not shown and stays marked as hidden for a later
// screen.
TEST_F(LoadingScreenTest, BringsBackAHiddenBannerAndTheMusic) {
  struct Case {
    bool adsInitialized, bannerHidden, musicOn;
    int bannerShows;
    float musicVolume;
  } cases[] = {{true, true, true, 1, 1.0f}, {true, false, false, 0, 0.2f}, {false, true, true, 0, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "initialised " << c.adsInitialized << ", hidden " << c.bannerHidden
                                    << ", music " << c.musicOn);
    GameManager::mobAdsInitialized = c.adsInitialized;
    GameManager::isBannerHide = c.bannerHidden;
    GameManager::musicState = c.musicOn;
    AdsWrapper();
    // The wrapper itself is ready in every row, so the difference between them comes from
    // GameManager::mobAdsInitialized alone.
    MobAdsNetwork::instance->initialized = true;
    auto banner = std::make_shared<CountedBanner>();
    // Replaces the wrapper's banner with one the test also holds, so its showings can be counted.
    MobAdsNetwork::bannerView = banner;
    auto* music = scene().CreateObject("BGMusic")->AddComponent<AudioSource>();
    // A low starting volume makes the return to 1 visible; with the music off it must stay at 0.2.
    music->volume = 0.2f;
    Build(17);
    Frame();
    EXPECT_EQ(banner->shows, c.bannerShows);
    EXPECT_EQ(GameManager::isBannerHide, c.bannerHidden && !c.adsInitialized);
    EXPECT_EQ(analytics->Count({"Loading", "Banner", "Banner Ad Shown"}), c.bannerShows);
    EXPECT_FLOAT_EQ(music->volume, c.musicVolume);
    Restart();
  }
}

// A target that cannot open must not keep the child on a full bar.
TEST_F(LoadingScreenTest, WhenTheTargetCannotOpenGoesBackToWhereTheChildCameFrom) {
  struct Case {
    const char* what;
    int sceneNumber;
    std::string cameFrom;
    std::set<std::string> files;
    std::optional<std::string> goesTo;  // none: stays on the loading screen
  } cases[] = {
      {"index past the catalogue", 42, "4. Bedroom Scene", {"4. Bedroom Scene"}, "4. Bedroom Scene"},
      {"negative index", -1, "4. Bedroom Scene", {"4. Bedroom Scene"}, "4. Bedroom Scene"},
      {"scene not in the game yet", 5, "4. Bedroom Scene", {"4. Bedroom Scene"}, "4. Bedroom Scene"},
      {"first scene of the run", 5, "", {"1. Main Menu Scene"}, "1. Main Menu Scene"},
      {"came from a scene now gone", 5, "Selection Scene", {"1. Main Menu Scene"}, "1. Main Menu Scene"},
      {"came from the loading screen", 5, "LoadingScene", {"1. Main Menu Scene"}, "1. Main Menu Scene"},
      {"the main menu itself is missing", 0, "", {"4. Bedroom Scene"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files = c.files;
    Build(c.sceneNumber, c.cameFrom);
    LogCapture log;
    // The bar is full after about 3.33 s, which leaves more than half a second of frames in which
    // a repeated attempt would show.
    Seconds(4);
    // Once even when the screen stays: a full bar does not try again in each frame.
    EXPECT_EQ(log.Count(kGoLine), 1);
    // An index outside the catalogue and a scene without a file are logged in different words, and
    // either must carry the number.
    EXPECT_TRUE(log.Contains("SceneNumber " + std::to_string(c.sceneNumber)) ||
                log.Contains("catalogue scene " + std::to_string(c.sceneNumber)))
        << "the log does not say which index failed";
    if (c.goesTo) {
      EXPECT_EQ(built, std::vector<std::string>{*c.goesTo});
      EXPECT_TRUE(log.Contains("going back to '" + *c.goesTo + "'"));
    } else {
      EXPECT_TRUE(built.empty());
      ASSERT_TRUE(loading);
      // The screen remembers that the bar was filled, which goes with the single attempt counted
      // above.
      EXPECT_TRUE(loading->barFilled);
      EXPECT_EQ(fader->FadingDirection, -1) << "the screen that stays must not go dark";
    }
    Restart();
  }
}

// The last row has its target's file but not the loading screen's, so LoadScene must check both
// before it changes anything.
TEST_F(LoadingScreenTest, LoadSceneRefusesWhatCannotOpenAndChangesNothing) {
  struct Case {
    const char* what;
    int index;
    std::set<std::string> files;
    const char* logSays;
  } cases[] = {
      {"past the catalogue", 18, {"LoadingScene"}, "catalogue index 18 names no scene"},
      {"negative", -1, {"LoadingScene"}, "catalogue index -1 names no scene"},
      {"not in the game yet", 5, {"LoadingScene"}, "'6. Washroom Scene' is not in the game yet"},
      {"no loading screen", 3, {"4. Bedroom Scene"}, "the loading screen 'LoadingScene' is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files = c.files;
    Named("4. Bedroom Scene");
    // A number that no row asks for, so a refused call that still wrote its own index would be
    // noticed.
    LoadingScene::SceneNumber = 7;
    LogCapture log;
    EXPECT_FALSE(LoadingScene::LoadScene(c.index));
    // A scene change that had been asked for would be carried out in this frame and show in
    // `built`.
    Frame();
    EXPECT_TRUE(built.empty());
    EXPECT_EQ(LoadingScene::SceneNumber, 7);
    EXPECT_TRUE(log.Contains(c.logSays)) << (log.lines().empty() ? "" : log.lines().back());
    EXPECT_TRUE(log.Contains("staying in '4. Bedroom Scene'"));
    Restart();
  }

  // The same call with both files present: now the index and the scene left behind are stored, and
  // the loading screen opens.
  files = {"LoadingScene", "4. Bedroom Scene"};
  Named("Selection Scene");
  EXPECT_TRUE(LoadingScene::LoadScene(3));
  Frame();
  EXPECT_EQ(built, std::vector<std::string>{"LoadingScene"});
  EXPECT_EQ(LoadingScene::SceneNumber, 3);
  EXPECT_EQ(LoadingScene::cameFrom, "Selection Scene");
}
