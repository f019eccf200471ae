#pragma once
// A room with a coin counter built in code: an overlay canvas with the counter in the top-left
// corner, the floating amount text under it and a ring of reward coins in the middle. The
// preference store is fresh for every test, analytics events are recorded and the interaction
// lock is a pair of counters.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "economy/coin_collection_system.h"
#include "economy/economy_hooks.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "tests/play/room_fixture.h"

class RecordedAnalytics : public sp::AnalyticsService {
 public:
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
  bool initializeOnStartup() const override { return true; }
  void CustomEvent(const std::string& name, const std::map<std::string, std::string>& p) override {
    events.emplace_back(name, p);
  }
  void Flush() override {}
  std::vector<std::string> CoinTotals() const {
    std::vector<std::string> out;
    for (auto& [name, p] : events)
      if (name == "GamePlay" && p.count("CoinCalculated")) out.push_back(p.at("CoinCalculated"));
    return out;
  }
};

class WalletFixture : public RoomFixture {
 protected:
  RecordedAnalytics* analytics = nullptr;
  int disables = 0, enables = 0;
  CoinCollectionSystem* wallet = nullptr;
  sp::Text* counter = nullptr;
  sp::Text* floating = nullptr;
  sp::GameObject* rewardParent = nullptr;
  std::vector<sp::GameObject*> rewardCoins;
  const sp::AudioClip* announceClip = nullptr;
  const sp::AudioClip* coinClip = nullptr;

  void SetUp() override {
    RoomFixture::SetUp();
    sp::SetPrefs(sp::PrefStore::InMemory());
    auto a = std::make_unique<RecordedAnalytics>();
    analytics = a.get();
    sp::SetAnalytics(std::move(a));
    EconomyHooks::disableInteractiveItems = [this] { ++disables; };
    EconomyHooks::enableInteractiveItems = [this] { ++enables; };
    announceClip = sp::Assets::MakeClip("test_jingle", 0.4f);
    coinClip = sp::Assets::MakeClip("test_coin", 0.1f);
  }
  void TearDown() override {
    EconomyHooks::Reset();
    sp::SetAnalytics(nullptr);
    sp::SetPrefs(sp::PrefStore::InMemory());
  }

  static int Stored() { return sp::PlayerPrefs::GetInt("CurrentCoinAmount", -12345); }
  std::string Shown() const { return counter->text; }

  // The counter and its pieces. Built in a batch of its own, so that the wallet wakes with its
  // fields set, at Open() or, in an open room, at once.
  CoinCollectionSystem* AddWallet(int starter = 100, int coinCount = 8) {
    scene().BeginBatch();
    auto* root = scene().CreateObject("CoinCanvas");
    root->AddComponent<sp::Canvas>();
    root->AddComponent<sp::RectTransform>();
    auto* box = scene().CreateObject("CoinCounter", root);
    auto* brt = box->AddComponent<sp::RectTransform>();
    brt->anchorMin = brt->anchorMax = brt->pivot = {0, 1};
    brt->anchoredPosition = {30, -24};
    brt->sizeDelta = {300, 100};
    auto* amount = scene().CreateObject("Amount", box);
    amount->AddComponent<sp::RectTransform>()->sizeDelta = {180, 56};
    counter = amount->AddComponent<sp::Text>();
    auto* fl = scene().CreateObject("FloatingAmount", box);
    auto* frt = fl->AddComponent<sp::RectTransform>();
    frt->anchoredPosition = {36, -92};
    fl->SetLocalPosition({5, 7, 0});  // a start that is not the origin
    floating = fl->AddComponent<sp::Text>();
    rewardParent = scene().CreateObject("RewardCoins", root);
    rewardParent->AddComponent<sp::RectTransform>()->sizeDelta = {420, 420};
    rewardParent->SetLocalScale({0, 0, 0});
    rewardCoins.clear();
    for (int k = 0; k < coinCount; ++k) {
      auto* c = scene().CreateObject("RewardCoin" + std::to_string(k), rewardParent);
      auto* rt = c->AddComponent<sp::RectTransform>();
      rt->sizeDelta = {120, 120};
      rt->anchoredPosition = {150.0f * static_cast<float>(k % 3 - 1), 150.0f * static_cast<float>(k / 3 - 1)};
      c->AddComponent<sp::Image>();
      rewardCoins.push_back(c);
    }
    wallet = root->AddComponent<CoinCollectionSystem>();
    wallet->coinGivenToUseAtStart = starter;
    wallet->coinTextObject = counter;
    wallet->amountAddOrSubractText = floating;
    for (auto* c : rewardCoins) wallet->rewardCoins.emplace_back(c);
    wallet->rewardedCoinParent = rewardParent;
    wallet->coinAnimationSpeed = 0.1f;
    wallet->coinRewardedSound = announceClip;
    wallet->coinSound = coinClip;
    scene().EndBatch();
    return wallet;
  }

  // A wallet that starts with `balance` coins (the starter coins long given), in a fresh store.
  // Works before and after Open(); a wallet of an earlier case is destroyed first.
  void StartWith(int balance, int coinCount = 8) {
    if (CoinCollectionSystem::instance) sp::Destroy(CoinCollectionSystem::instance->gameObject());
    sp::SetPrefs(sp::PrefStore::InMemory());
    sp::PlayerPrefs::SetInt("StarterCoinGiven", 1);
    sp::PlayerPrefs::SetInt("CurrentCoinAmount", balance);
    AddWallet(100, coinCount);
    if (scene().inBatch()) Open(); else Frame();
  }

  // Time for any change, flight and fade-out to run to its end.
  void Settle() { Seconds(5); }

  static sp::Vec2 ScreenCentre(const sp::GameObject* o) {
    sp::Rect r = sp::RectTransform::ScreenRectOf(o);
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
};
