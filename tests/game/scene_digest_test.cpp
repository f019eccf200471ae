// The shipped scenes load exactly as the recorded digests say: a rewrite of the scene files (a
// new way of writing lists, records or templates) must not change a single loaded field. After a
// deliberate change of a scene, `bash tools/scene_digest.sh golden` records the new digests;
// `bash tools/scene_digest.sh diff [REV]` shows what loads differently.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/register_all.h"
#include "platform/assets.h"
#include "platform/scene_digest.h"
#include "platform/scene_file.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> ReadGolden(const fs::path& file) {
  std::map<std::string, std::string> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    auto gap = line.find("  ");
    if (gap != std::string::npos) out[line.substr(gap + 2)] = line.substr(0, gap);
  }
  return out;
}

}  // namespace

TEST(SceneDigests, EveryShippedSceneLoadsAsRecorded) {
  RegisterGameComponents();
  sp::Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  const fs::path dir = fs::path(SP_SOURCE_DIR) / "assets" / "scenes";
  const auto golden = ReadGolden(fs::path(SP_SOURCE_DIR) / "tests" / "game" / "data" / "scene_digests.txt");
  ASSERT_FALSE(golden.empty()) << "no digests recorded; run bash tools/scene_digest.sh golden";
  const fs::path outDir = fs::path(SP_BINARY_DIR) / "scene_digests";
  for (auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().filename().string();
    auto want = golden.find(name);
    EXPECT_NE(want, golden.end()) << name << " has no recorded digest; run bash tools/scene_digest.sh golden";
    std::string text;
    std::vector<std::string> errors;
    bool ok = sp::InspectSceneFile(entry.path().string(),
                                   [&](const sp::Scene& s) { text = sp::DescribeSceneCanonical(s); }, &errors);
    ASSERT_TRUE(ok) << name << ": " << (errors.empty() ? "" : errors[0]);
    if (want == golden.end()) continue;
    std::string got = sp::HashSceneDescription(text);
    if (got != want->second) {
      fs::create_directories(outDir);
      std::ofstream(outDir / (entry.path().stem().string() + ".txt")) << text;
      ADD_FAILURE() << name << " loads differently from the recorded digest (" << got << " instead of "
                    << want->second << "); the canonical text is in " << (outDir / name).replace_extension(".txt")
                    << "; bash tools/scene_digest.sh diff shows what changed against the last commit";
    }
  }
}
