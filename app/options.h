#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
  std::string scene;
  bool headless = false;
  std::string script;
  std::string screenshot;
  int frames = -1;
  bool fixedStep = false;
  std::optional<uint64_t> seed;
  std::string dataDir;
  bool offline = false;
  std::string dump;
  bool help = false;
  bool version = false;
  std::vector<std::string> adsArgs;  // --ads-* flags for the house-ads provider, as given
};

struct OptionsResult {
  Options options;
  std::string error;  // names the argument that was wrong
};

OptionsResult ParseOptions(int argc, const char* const* argv);
std::string UsageText();
