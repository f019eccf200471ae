#pragma once
// Runs the game binary headless in a fresh data folder and reads back what it wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct GameRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

class GameRunner {
 public:
  GameRunner() {
    char tmpl[] = "/tmp/schoolplay-e2e-XXXXXX";
    char* d = mkdtemp(tmpl);
    dir_ = d ? d : "/tmp/schoolplay-e2e";
  }
  ~GameRunner() {
    std::error_code ec;
    if (!getenv("SP_KEEP_E2E")) std::filesystem::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  void WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name)) << text;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream f(Path(name));
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  nlohmann::json ReadJson(const std::string& name) const {
    std::string text = ReadFile(name);
    auto j = nlohmann::json::parse(text, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << name << " is not JSON: " << text.substr(0, 200);
    return j;
  }

  // Arguments are passed as they are; --headless, --fixed-step and --data-dir are added.
  GameRun Run(const std::string& args) const {
    std::string cmd = std::string("'") + SP_APP_BINARY + "' --headless --fixed-step --data-dir '" + dir_ + "' " + args +
                      " 2>&1";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

 private:
  std::string dir_;
};

// The object with this name in a dump, or null json.
inline nlohmann::json FindObject(const nlohmann::json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o["name"] == name) return o;
  return nlohmann::json();
}
