/*
 * Ties each of the four ads component classes to a name; changing a string here breaks the match
 * with files that use the old one.
 */
#include "ads_analytics/register.h"

#include "ads_analytics/mob_ads_network.h"
#include "ads_analytics/report_events.h"
#include "ads_analytics/rewarded_video_for_minigame_script.h"
#include "platform/fields.h"

void RegisterAdsComponents() {
  sp::RegisterComponent<MobAdsNetwork>("MobAdsNetwork");
  sp::RegisterComponent<AdsCallingScript>("AdsCallingScript");
  sp::RegisterComponent<ReportEvents>("ReportEvents");
  sp::RegisterComponent<RewardedVideoForMinigameScript>("RewardedVideoForMinigameScript");
}
