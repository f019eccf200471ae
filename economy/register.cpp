/*
 * Ties each economy component class to the text name scene files use for it, so a renamed string
 * no longer matches scenes that hold the old one.
 */
#include "economy/register.h"

#include "economy/coin_collection_system.h"
#include "economy/coin_get_script.h"
#include "economy/main_coin_script.h"
#include "economy/rewarded_video_script.h"
#include "platform/fields.h"

void RegisterEconomyComponents() {
  using sp::RegisterComponent;
  RegisterComponent<CoinCollectionSystem>("CoinCollectionSystem");
  RegisterComponent<MainCoinScript>("MainCoinScript");
  RegisterComponent<CoinGetScript>("CoinGetScript");
  RegisterComponent<RewardedVideoScript>("RewardedVideoScript");
}
