#include "ads_analytics/register.h"

#include "ads_analytics/mob_ads_network.h"
#include "ads_analytics/report_events.h"
#include "platform/fields.h"

void RegisterAdsComponents() {
  sp::RegisterComponent<MobAdsNetwork>("MobAdsNetwork");
  sp::RegisterComponent<AdsCallingScript>("AdsCallingScript");
  sp::RegisterComponent<ReportEvents>("ReportEvents");
}
