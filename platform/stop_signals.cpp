/*
 * InstallStopSignals stores the grace period before it hooks the handlers that read it; the first
 * stop signal then lands in g_stop, where StopSignalReceived finds it, and arms an alarm whose
 * handler ends the process.
 */
#include "platform/stop_signals.h"

#include <csignal>
#include <cstring>
#include <initializer_list>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#define SP_HAS_POSIX_SIGNALS 1
#endif

namespace sp {
namespace {

volatile std::sig_atomic_t g_stop = 0;
unsigned g_grace = 5;

#if SP_HAS_POSIX_SIGNALS
// Only async-signal-safe calls from here on: write, alarm and _exit.
void Say(const char* text) {
  ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

extern "C" void OnStopSignal(int sig) {
  // g_stop is never reset, so any later stop signal, even a different one, exits here: a second
  // SIGINT (2) gives status 130.
  if (g_stop != 0) {
    Say("schoolplay: asked again to stop; stopping now\n");
    ::_exit(128 + sig);
  }
  g_stop = sig;
  ::alarm(g_grace);
}

extern "C" void OnWatchdog(int) {
  Say("schoolplay: still busy long after being asked to stop; stopping now\n");
  ::_exit(128 + (g_stop != 0 ? static_cast<int>(g_stop) : SIGALRM));
}
#endif

}  // namespace

void InstallStopSignals(unsigned graceSeconds) {
  // Zero becomes 1 because alarm(0) arms nothing, which would leave no watchdog.
  g_grace = graceSeconds > 0 ? graceSeconds : 1;
#if SP_HAS_POSIX_SIGNALS
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  // Restartable system calls resume after the handler instead of failing with EINTR.
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = OnStopSignal;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
  sa.sa_handler = OnWatchdog;
  ::sigaction(SIGALRM, &sa, nullptr);
#endif
}

int StopSignalReceived() { return g_stop; }

const char* StopSignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
#if SP_HAS_POSIX_SIGNALS
    case SIGHUP: return "SIGHUP";
#endif
    default: return "a stop signal";
  }
}

}  // namespace sp
