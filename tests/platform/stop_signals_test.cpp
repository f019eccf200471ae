#include "platform/stop_signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace {

// Runs `child` in a forked process and returns its exit code (128 + signal when a signal ended
// it), or -1 when it was still running after `seconds`.
int ExitOf(const std::function<int()>& child, double seconds) {
  pid_t pid = fork();
  if (pid == 0) _exit(child());
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A game that never comes round to ask (the child is ended from outside after the test's limit).
void Stuck() {
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

TEST(StopSignals, ARequestIsNotedForTheLoopAndAStuckGameStillEnds) {
  struct Case {
    const char* name;
    std::function<int()> child;
    int exitCode;
  };
  const Case cases[] = {
      {"the first request only notes which signal asked",
       [] {
         sp::InstallStopSignals(60);
         raise(SIGTERM);
         return sp::StopSignalReceived() == SIGTERM ? 0 : 1;
       },
       0},
      {"SIGINT and SIGHUP ask too",
       [] {
         sp::InstallStopSignals(60);
         raise(SIGHUP);
         int first = sp::StopSignalReceived();
         return first == SIGHUP ? 0 : 1;
       },
       0},
      {"a second request ends the process at once",
       [] {
         sp::InstallStopSignals(60);
         raise(SIGINT);
         raise(SIGTERM);
         Stuck();
         return 0;
       },
       128 + SIGTERM},
      {"a game still busy after the grace time is ended by the watchdog",
       [] {
         sp::InstallStopSignals(1);
         raise(SIGTERM);
         Stuck();
         return 0;
       },
       128 + SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExitOf(c.child, 10), c.exitCode);
  }
}
