// With the house banner on screen, every shipped scene's buttons still take their own taps, and
// neither they nor the coin counter lie under the banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads_analytics/mob_ads_network.h"
#include "economy/coin_collection_system.h"
#include "platform/ads.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "tests/game/shipped_room.h"

namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60;

std::vector<std::string> ShippedScenes() {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(fs::path(SP_SOURCE_DIR) / "assets" / "scenes"))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool Overlap(const sp::Rect& a, const sp::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool OnScreen(const sp::Rect& r) { return Overlap(r, {0, 0, 1920, 1080}); }

// A shipped scene opened as a child finds it (privacy already accepted), with the house banner up.
class SceneWithBanner {
 public:
  explicit SceneWithBanner(const std::string& scene) {
    shipped::PrepareGame();
    dir_ = shipped::FreshDataFolder();
    sp::PlayerPrefs::SetInt("Consent", 1);
    sp::HouseAdsSettings s;
    s.initDelay = 0;
    s.loadDelay = 0;
    sp::SetAds(std::make_unique<sp::HouseAds>(s));
    MobAdsNetwork::ResetStatics();
    engine_ = std::make_unique<sp::Engine>();
    opened = shipped::OpenRoom(*engine_, scene);
    if (!opened) return;
    engine_->RunSeconds(1.5f);  // the fade-in is over
    banner_ = sp::Ads().CreateBannerView("house-test/banner", sp::AdSize::SmartBanner, sp::AdPosition::Top);
    banner_->LoadAd(sp::AdRequest::Builder().Build());
    banner_->Show();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Strip() && std::chrono::steady_clock::now() < end) {
      engine_->Frame(kDt);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~SceneWithBanner() {
    if (banner_) banner_->Destroy();
    MobAdsNetwork::ResetStatics();
    engine_.reset();
    sp::SetAds(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The visible strip of the banner this scene shows; null while it is not up.
  sp::GameObject* Strip() const {
    sp::GameObject* root = engine_->scene().FindByName(sp::HouseAds::kBannerObject);
    sp::GameObject* strip = root ? root->Find("Strip") : nullptr;
    return strip && strip->activeInHierarchy() ? strip : nullptr;
  }
  // Every button of the scene's canvases that is showing now, the banner's own excepted.
  std::vector<sp::Button*> Buttons() const {
    std::vector<sp::Button*> out;
    for (sp::Button* b : engine_->scene().FindAll<sp::Button>()) {
      bool inCard = false;
      for (const sp::GameObject* p = b->gameObject(); p; p = p->parent())
        inCard = inCard || p->name == sp::HouseAds::kBannerObject;
      if (!inCard && OnScreen(sp::RectTransform::ScreenRectOf(b->gameObject()))) out.push_back(b);
    }
    return out;
  }
  // A finger down and up on the middle of the button; true when the button was clicked.
  bool Tap(sp::Button* b) {
    sp::Rect r = sp::RectTransform::ScreenRectOf(b->gameObject());
    int clicks = 0;
    b->onClick.Add(this, [&] { ++clicks; });
    sp::Ref<sp::Button> alive = b;
    sp::InputFeed::PointerDown({r.x + r.w / 2, r.y + r.h / 2});
    engine_->Frame(kDt);
    sp::InputFeed::PointerUp();
    engine_->Frame(kDt);
    if (alive) alive->onClick.Remove(this);
    return clicks == 1;
  }

  ::testing::AssertionResult opened = ::testing::AssertionFailure();

 private:
  fs::path dir_;
  std::unique_ptr<sp::Engine> engine_;
  std::shared_ptr<sp::BannerView> banner_;
};

class BannerClearOfControls : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { sp::SetLogEcho(false); }
  void TearDown() override { sp::SetLogEcho(true); }
};

}  // namespace

TEST_P(BannerClearOfControls, EveryButtonTakesItsOwnTapAndTheCoinCounterStaysInSight) {
  const std::string scene = GetParam();
  std::vector<std::string> paths;
  {
    SceneWithBanner s(scene);
    ASSERT_TRUE(s.opened);
    sp::GameObject* strip = s.Strip();
    ASSERT_NE(strip, nullptr) << "the banner never came up in " << scene;
    const sp::Rect banner = sp::RectTransform::ScreenRectOf(strip);
    for (sp::Button* b : s.Buttons()) {
      EXPECT_FALSE(Overlap(sp::RectTransform::ScreenRectOf(b->gameObject()), banner))
          << b->gameObject()->Path() << " lies under the banner";
      if (b->interactable) paths.push_back(b->gameObject()->Path());
    }
    if (CoinCollectionSystem* wallet = CoinCollectionSystem::instance.get(); wallet && wallet->coinTextObject) {
      const sp::GameObject* counter = wallet->coinTextObject->gameObject()->parent();
      EXPECT_FALSE(Overlap(sp::RectTransform::ScreenRectOf(counter), banner)) << "the coin counter lies under the banner";
    }
  }
  // Each in a fresh scene, since a tap may open a pop-up over the others.
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    SceneWithBanner s(scene);
    ASSERT_TRUE(s.opened);
    ASSERT_NE(s.Strip(), nullptr);
    sp::Button* button = nullptr;
    for (sp::Button* b : s.Buttons())
      if (b->gameObject()->Path() == path) button = b;
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(s.Tap(button)) << path << " in " << scene << " did not get its tap";
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, BannerClearOfControls, ::testing::ValuesIn(ShippedScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n;
                           for (char c : info.param) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });
