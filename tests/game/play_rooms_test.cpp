// What every play room carries: the shared pieces a child meets everywhere (coins, settings, the
// character bar, the back key) and at least one thing to buy with coins, locked until bought.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/register_all.h"
#include "characters/character_bar_controller.h"
#include "economy/coin_collection_system.h"
#include "economy/item_unlock_script.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene_file.h"
#include "play/game_manager.h"
#include "play/state_saver_and_loader.h"
#include "shell/back_button_script.h"
#include "shell/setting_script.h"
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

class PlayRooms : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayRooms, CarryTheSharedPiecesAndALockedThing) {
  shipped::PrepareGame();
  fs::path data = shipped::FreshDataFolder();
  Engine engine;
  auto r = LoadSceneFile(engine.scene(), std::string(SP_SOURCE_DIR) + "/assets/scenes/" + GetParam() + ".json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  engine.RunFrames(60);
  EXPECT_TRUE(StateSaverAndLoader::instance);
  EXPECT_TRUE(CoinCollectionSystem::instance);
  EXPECT_TRUE(CharacterBarController::instance);
  EXPECT_FALSE(engine.scene().FindAll<BackButtonScript>(true).empty());
  EXPECT_FALSE(engine.scene().FindAll<SettingScript>(true).empty());
  auto unlocks = engine.scene().FindAll<ItemUnlockScript>(true);
  ASSERT_FALSE(unlocks.empty());
  ASSERT_FALSE(unlocks[0]->toUnlockItem.empty());
  GameObject* locked = unlocks[0]->toUnlockItem[0].get();
  ASSERT_TRUE(locked);
  auto* col = locked->GetComponent<Collider2D>();
  if (col) {
    EXPECT_FALSE(col->enabled()) << locked->Path() << " can be picked up before it is bought";
  }
  if (auto* sr = locked->GetComponent<SpriteRenderer>()) {
    EXPECT_NEAR(sr->color.a, 128 / 255.0f, 0.01f) << "drawn faded until bought";
  }
  fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(AllSeven, PlayRooms,
                         ::testing::Values("2. Admin Office Scene", "3. Study Room Scene", "4. Bedroom Scene",
                                           "5. Playing Lounge Scene", "6. Washroom Scene", "7. Mess Canteen Scene",
                                           "8. Entrance Scene"));
