#pragma once
// The game's analytics vocabulary and the one door every usage event leaves through. The member names
// are what the analytics service receives, so they are an external interface: never rename them.
//
// Shape of an event: name = the scene category's member name; exactly one parameter, named after the
// game or advert event's member name, whose value is the caller's text.
#include <string>
#include <string_view>

// Each vocabulary is listed once, here: an entry is the member, its value and, spelt by the
// member itself, the name that is sent. The enumerations and the tables below are made from it.
#define SP_ANALYTICS_SCENES(X) X(MainMenu, 0) X(LevelsSelection, 1) X(GamePlay, 2) X(MiniGame, 3) X(Loading, 4)

#define SP_ANALYTICS_GAME_EVENTS(X)                                                                     \
  X(PlayButtonClicked, 0) X(LevelsSelected, 1) X(LevelFailed, 2) X(LevelCompleted, 3) X(PauseClicked, 4) \
  X(ResumedFromPause, 5) X(ReturnToMenuFromPause, 6) X(LevelRestarted, 7) X(NextLevelClicked, 8)          \
  X(MovedToMainMenuFromLevelFail, 9) X(MovedToMainMenuFromLevelComplete, 10) X(QuitedGame, 11)            \
  X(GamePlayStartWithLevel, 12) X(GameScene, 13) X(RateUs, 14) X(FirstTimePlay, 15) X(LoadingStart, 16)   \
  X(LockButtonPressed, 17) X(CoinSpent, 18) X(MinigameButtonPressed, 19) X(ItemUnlocked, 20)              \
  X(CoinCalculated, 21)

#define SP_ANALYTICS_ADS_EVENTS(X) \
  X(Banner, 0) X(Interstitial, 1) X(RewardedAdShown, 2) X(RewardGiven, 3) X(RewardedAdFailed, 4)

#define SP_ANALYTICS_MEMBER(member, value) member = value,
enum class analyticsScenes { SP_ANALYTICS_SCENES(SP_ANALYTICS_MEMBER) };
enum class analyticsGameEvents { SP_ANALYTICS_GAME_EVENTS(SP_ANALYTICS_MEMBER) };
enum class analyticsAdsEvents { SP_ANALYTICS_ADS_EVENTS(SP_ANALYTICS_MEMBER) };
#undef SP_ANALYTICS_MEMBER

template <typename Enum>
struct AnalyticsNameOf {
  Enum value;
  std::string_view name;
};

#define SP_ANALYTICS_SCENE(member, value) AnalyticsNameOf<analyticsScenes>{analyticsScenes::member, #member},
#define SP_ANALYTICS_GAME_EVENT(member, value) AnalyticsNameOf<analyticsGameEvents>{analyticsGameEvents::member, #member},
#define SP_ANALYTICS_ADS_EVENT(member, value) AnalyticsNameOf<analyticsAdsEvents>{analyticsAdsEvents::member, #member},
// Every member with its name, in the order of the values.
inline constexpr AnalyticsNameOf<analyticsScenes> kAnalyticsScenes[] = {SP_ANALYTICS_SCENES(SP_ANALYTICS_SCENE)};
inline constexpr AnalyticsNameOf<analyticsGameEvents> kAnalyticsGameEvents[] = {
    SP_ANALYTICS_GAME_EVENTS(SP_ANALYTICS_GAME_EVENT)};
inline constexpr AnalyticsNameOf<analyticsAdsEvents> kAnalyticsAdsEvents[] = {SP_ANALYTICS_ADS_EVENTS(SP_ANALYTICS_ADS_EVENT)};
#undef SP_ANALYTICS_SCENE
#undef SP_ANALYTICS_GAME_EVENT
#undef SP_ANALYTICS_ADS_EVENT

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
