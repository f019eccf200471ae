// Every scene file the game ships loads strictly: known components and fields, references that
// resolve, assets that exist.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/scene_file.h"
#include "app/register_all.h"

namespace fs = std::filesystem;

TEST(SceneFiles, EveryShippedSceneValidates) {
  RegisterGameComponents();
  sp::Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  const fs::path dir = fs::path(SP_SOURCE_DIR) / "assets" / "scenes";
  int checked = 0;
  for (auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    std::vector<std::string> errors;
    bool ok = sp::ValidateSceneFile(entry.path().string(), &errors);
    std::string all;
    for (auto& e : errors) all += e + "\n";
    EXPECT_TRUE(ok) << entry.path().filename() << ":\n" << all;
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no scene files found in " << dir;
}
