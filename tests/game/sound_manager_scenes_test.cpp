// Every shipped scene gives its sound manager two sources of its own: one-shots on one, the
// effect loop on the other, which loops.
#include <gtest/gtest.h>

#include <filesystem>

#include "play/sound_manager.h"
#include "tests/game/shipped_room.h"

namespace fs = std::filesystem;

TEST(SoundManagerScenes, EveryScenesSoundManagerHasAnEffectSourceAndALoopingLoopSource) {
  shipped::PrepareGame();
  const fs::path data = shipped::FreshDataFolder();
  int checked = 0;
  for (auto& entry : fs::directory_iterator(fs::path(SP_SOURCE_DIR) / "assets" / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    sp::Engine engine;
    SoundManager::instance = nullptr;
    auto r = sp::LoadSceneFile(engine.scene(), entry.path().string());
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    SoundManager* sound = SoundManager::instance.get();
    ASSERT_TRUE(sound);
    ASSERT_TRUE(sound->effectSource && sound->loopSource);
    EXPECT_NE(sound->effectSource.get(), sound->loopSource.get());
    EXPECT_TRUE(sound->loopSource->loop);
    EXPECT_FALSE(sound->effectSource->loop);
    ++checked;
  }
  EXPECT_GT(checked, 0);
  fs::remove_all(data);
}
