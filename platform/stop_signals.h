#pragma once
// Stop requests from outside the game: SIGTERM (the system or a session ending), SIGINT (Ctrl+C)
// and SIGHUP (the terminal going away). A signal handler may only note the request; the main loop
// asks for it between frames and closes in order, keeping what the child did.
//
// A game stuck in one long step would never come round to ask, so the first request also starts a
// watchdog: if the process is still there `graceSeconds` later, or a second request comes, it ends
// at once with the usual exit status of that signal.
namespace sp {

void InstallStopSignals(unsigned graceSeconds = 5);
// The signal that asked the game to stop (SIGTERM, ...), or 0. Stays set once seen.
int StopSignalReceived();
// "SIGTERM", "SIGINT", "SIGHUP" or "a stop signal".
const char* StopSignalName(int signal);

}  // namespace sp
