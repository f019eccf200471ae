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
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

struct GameRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// A game started in the background, for what only arrives from outside: signals, kills.
struct RunningGame {
  pid_t pid = -1;
  std::string outputFile;
};

// Polls `ready` every 20 ms for up to `seconds`; true once it holds.
inline bool WaitUntil(const std::function<bool()>& ready, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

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
    std::string cmd = Command(args) + " 2>&1";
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

  // As Run, but returns at once; the output goes to the file `outputName` in the data folder.
  RunningGame Start(const std::string& args, const std::string& outputName = "output.txt") const {
    RunningGame g{-1, Path(outputName)};
    std::string cmd = "exec " + Command(args) + " >'" + g.outputFile + "' 2>&1";
    g.pid = fork();
    if (g.pid == 0) {
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return g;
  }
  // Waits up to `seconds` for the game to end (killing it after that); its exit code, 128 + the
  // signal that ended it, or -1 when it had to be killed.
  static int Finish(const RunningGame& g, double seconds) {
    int status = 0;
    bool ended = WaitUntil([&] { return waitpid(g.pid, &status, WNOHANG) == g.pid; }, seconds);
    if (!ended) {
      kill(g.pid, SIGKILL);
      waitpid(g.pid, &status, 0);
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  std::string Command(const std::string& args) const {
    return std::string("'") + SP_APP_BINARY + "' --headless --fixed-step --data-dir '" + dir_ + "' " + args;
  }
  std::string dir_;
};

// The object with this name in a dump, or null json.
inline nlohmann::json FindObject(const nlohmann::json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o["name"] == name) return o;
  return nlohmann::json();
}
