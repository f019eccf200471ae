// Prints the canonical text of a shipped scene, or one hash per scene file, so that a rewrite of
// the scene files can be checked to load exactly the same scenes.
//
//   scene_digest describe FILE.json      the canonical text
//   scene_digest hash FILE.json...       "<hash>  <file name>" a line, the golden's format
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/register_all.h"
#include "platform/assets.h"
#include "platform/scene_digest.h"
#include "platform/scene_file.h"

namespace {

bool Describe(const std::string& path, std::string* text) {
  std::vector<std::string> errors;
  bool ok = sp::InspectSceneFile(path, [&](const sp::Scene& s) { *text = sp::DescribeSceneCanonical(s); }, &errors);
  for (auto& e : errors) std::cerr << e << "\n";
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (std::string(argv[1]) != "describe" && std::string(argv[1]) != "hash")) {
    std::cerr << "usage: scene_digest describe FILE.json | scene_digest hash FILE.json...\n";
    return 2;
  }
  RegisterGameComponents();
  sp::Assets::SetRoot(SP_ASSET_DIR);
  const std::string mode = argv[1];
  int failed = 0;
  for (int i = 2; i < argc; ++i) {
    std::string text;
    if (!Describe(argv[i], &text)) {
      ++failed;
      continue;
    }
    if (mode == "describe") std::cout << text;
    else std::cout << sp::HashSceneDescription(text) << "  " << std::filesystem::path(argv[i]).filename().string() << "\n";
  }
  return failed ? 1 : 0;
}
