#pragma once
// The game's analytics vocabulary and the one door every usage event leaves through. The member names
// are what the analytics service receives, so they are an external interface: never rename them.
//
// Shape of an event: name = the scene category's member name; exactly one parameter, named after the
// game or advert event's member name, whose value is the caller's text.
#include <string>
#include <string_view>

enum class analyticsScenes { MainMenu = 0, LevelsSelection = 1, GamePlay = 2, MiniGame = 3, Loading = 4 };

enum class analyticsGameEvents {
  PlayButtonClicked = 0,
  LevelsSelected = 1,
  LevelFailed = 2,
  LevelCompleted = 3,
  PauseClicked = 4,
  ResumedFromPause = 5,
  ReturnToMenuFromPause = 6,
  LevelRestarted = 7,
  NextLevelClicked = 8,
  MovedToMainMenuFromLevelFail = 9,
  MovedToMainMenuFromLevelComplete = 10,
  QuitedGame = 11,
  GamePlayStartWithLevel = 12,
  GameScene = 13,
  RateUs = 14,
  FirstTimePlay = 15,
  LoadingStart = 16,
  LockButtonPressed = 17,
  CoinSpent = 18,
  MinigameButtonPressed = 19,
  ItemUnlocked = 20,
  CoinCalculated = 21,
};

enum class analyticsAdsEvents {
  Banner = 0,
  Interstitial = 1,
  RewardedAdShown = 2,
  RewardGiven = 3,
  RewardedAdFailed = 4,
};

// The member's name as sent; "" for a value outside the enumeration.
std::string_view AnalyticsName(analyticsScenes value);
std::string_view AnalyticsName(analyticsGameEvents value);
std::string_view AnalyticsName(analyticsAdsEvents value);

// Sends through sp::Analytics() and flushes after every event; the game does no batching of its own.
// A value outside an enumeration is refused with a log line; a failing service never reaches the caller.
class AnalyticsReporter {
 public:
  AnalyticsReporter() = delete;
  // Logs "Initialize on Startup" or "Not Initialize on Startup" (the service's flag), then sends.
  static void EventReport(analyticsScenes scene, analyticsGameEvents eventType, const std::string& parametersRequired);
  static void EventReportAds(analyticsScenes scene, analyticsAdsEvents eventType,
                             const std::string& parametersRequired);
  // Sends the text "None" and logs nothing.
  static void EventReport(analyticsScenes scene, analyticsGameEvents eventType);
};
