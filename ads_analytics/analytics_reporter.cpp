#include "ads_analytics/analytics_reporter.h"

#include <array>
#include <exception>
#include <map>

#include "platform/analytics.h"
#include "platform/log.h"

namespace {

constexpr std::array<std::string_view, 5> kSceneNames = {"MainMenu", "LevelsSelection", "GamePlay", "MiniGame",
                                                         "Loading"};
constexpr std::array<std::string_view, 22> kGameEventNames = {
    "PlayButtonClicked",
    "LevelsSelected",
    "LevelFailed",
    "LevelCompleted",
    "PauseClicked",
    "ResumedFromPause",
    "ReturnToMenuFromPause",
    "LevelRestarted",
    "NextLevelClicked",
    "MovedToMainMenuFromLevelFail",
    "MovedToMainMenuFromLevelComplete",
    "QuitedGame",
    "GamePlayStartWithLevel",
    "GameScene",
    "RateUs",
    "FirstTimePlay",
    "LoadingStart",
    "LockButtonPressed",
    "CoinSpent",
    "MinigameButtonPressed",
    "ItemUnlocked",
    "CoinCalculated",
};
constexpr std::array<std::string_view, 5> kAdsEventNames = {"Banner", "Interstitial", "RewardedAdShown", "RewardGiven",
                                                            "RewardedAdFailed"};

// The tables are indexed by the enum value; these catch a member added to one side only.
static_assert(static_cast<size_t>(analyticsScenes::Loading) + 1 == kSceneNames.size());
static_assert(static_cast<size_t>(analyticsGameEvents::CoinCalculated) + 1 == kGameEventNames.size());
static_assert(static_cast<size_t>(analyticsAdsEvents::RewardedAdFailed) + 1 == kAdsEventNames.size());

template <typename Enum, size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& names, Enum value) {
  auto i = static_cast<long long>(value);
  return i >= 0 && i < static_cast<long long>(N) ? names[static_cast<size_t>(i)] : std::string_view();
}

template <typename Enum>
bool Known(std::string_view name, const char* enumName, Enum value) {
  if (!name.empty()) return true;
  sp::Log(std::string("AnalyticsReporter: unknown ") + enumName + " value " +
          std::to_string(static_cast<long long>(value)) + "; event not sent");
  return false;
}

// Reporting must never stop the game, whatever a plugged-in SDK does.
void Send(std::string_view scene, std::string_view event, const std::string& text, bool logStartupFlag) {
  try {
    sp::AnalyticsService& service = sp::Analytics();
    if (logStartupFlag) sp::Log(service.initializeOnStartup() ? "Initialize on Startup" : "Not Initialize on Startup");
    service.CustomEvent(std::string(scene), {{std::string(event), text}});
    service.Flush();
  } catch (const std::exception& e) {
    sp::Log("AnalyticsReporter: the analytics service failed on " + std::string(scene) + "/" + std::string(event) +
            " (" + e.what() + ")");
  } catch (...) {
    sp::Log("AnalyticsReporter: the analytics service failed on " + std::string(scene) + "/" + std::string(event));
  }
}

}  // namespace

std::string_view AnalyticsName(analyticsScenes value) { return Lookup(kSceneNames, value); }
std::string_view AnalyticsName(analyticsGameEvents value) { return Lookup(kGameEventNames, value); }
std::string_view AnalyticsName(analyticsAdsEvents value) { return Lookup(kAdsEventNames, value); }

void AnalyticsReporter::EventReport(analyticsScenes scene, analyticsGameEvents eventType,
                                    const std::string& parametersRequired) {
  std::string_view s = AnalyticsName(scene), e = AnalyticsName(eventType);
  if (Known(s, "analyticsScenes", scene) && Known(e, "analyticsGameEvents", eventType))
    Send(s, e, parametersRequired, true);
}

void AnalyticsReporter::EventReportAds(analyticsScenes scene, analyticsAdsEvents eventType,
                                       const std::string& parametersRequired) {
  std::string_view s = AnalyticsName(scene), e = AnalyticsName(eventType);
  if (Known(s, "analyticsScenes", scene) && Known(e, "analyticsAdsEvents", eventType))
    Send(s, e, parametersRequired, true);
}

void AnalyticsReporter::EventReport(analyticsScenes scene, analyticsGameEvents eventType) {
  std::string_view s = AnalyticsName(scene), e = AnalyticsName(eventType);
  if (Known(s, "analyticsScenes", scene) && Known(e, "analyticsGameEvents", eventType)) Send(s, e, "None", false);
}
