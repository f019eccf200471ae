// The shared templates of assets/scenes/common/economy.json build a counter and coins that work.
#include "economy/coin_get_script.h"
#include "economy/main_coin_script.h"
#include "economy/register.h"
#include "platform/scene_file.h"
#include "tests/economy/wallet_fixture.h"

using namespace sp;

// Loads a room written in JSON that takes its counter and coin from the shared templates, then
// plays it. The counter must start from the stored 40 coins, the room script must show its one
// coin, and both a direct payment and a tap on the coin must reach the counter text and the store.
class EconomyTemplatesTest : public WalletFixture {};

TEST_F(EconomyTemplatesTest, GiveARoomACounterAndCoinsToCollect) {
  RegisterPlatformComponents();
  RegisterEconomyComponents();
  Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  // Both values are stored before Open and the scene load, so the wallet starts at exactly 40 with
  // the starter gift already marked as given.
  PlayerPrefs::SetInt("StarterCoinGiven", 1);
  PlayerPrefs::SetInt("CurrentCoinAmount", 40);
  Open();
  const char* room = R"({ "scene": "Coin Room", "include": ["common/economy.json"], "objects": [
    { "template": "CoinCounterCanvas", "name": "CoinCanvas" },
    { "template": "CollectibleCoin", "name": "RoomCoin", "position": [3, -2],
      "set": { ".": { "components": { "CoinGetScript": { "coinObject": "/CoinCanvas/CoinCounter/CoinIcon" } } } } },
    { "name": "RoomCoins", "components": [{ "type": "MainCoinScript", "coin": ["/RoomCoin"], "amountOfCoinToShow": 1 }] } ] })";
  SceneLoadResult r = LoadSceneJson(scene(), room, "coin_room.json", std::string(SP_SOURCE_DIR) + "/assets/scenes");
  std::string errors;
  for (auto& e : r.errors) errors += e + "\n";
  ASSERT_TRUE(r.ok) << errors;
  Frame();
  CoinCollectionSystem* w = CoinCollectionSystem::instance.get();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->rewardCoins.size(), 8u);
  EXPECT_EQ(w->coinTextObject->text, "40");
  GameObject* coin = scene().FindByName("RoomCoin");
  ASSERT_TRUE(coin->activeSelf());

  w->ShowOnDisplay(25, true);
  Settle();
  InputFeed::PointerDown(Screen({3, -2, 0}));
  Frame();
  InputFeed::PointerUp();
  Settle();
  EXPECT_FALSE(coin->activeSelf());
  // 40 at the start, 25 from ShowOnDisplay and 5 from the tapped coin, whose worth the room JSON
  // does not set: 40 + 25 + 5 = 70.
  EXPECT_EQ(w->coinTextObject->text, "70");
  EXPECT_EQ(Stored(), 70);
}
