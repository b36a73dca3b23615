// The signals that ask a command-line tool to stop: Ctrl-C (SIGINT), a closed
// terminal (SIGHUP) and a plain kill (SIGTERM). The tools catch them to stop at
// their next step and clean up, then end by the same signal.
#pragma once

// Installs handler for the stop signals, except for one that is ignored
// already: what the caller ignores (nohup, a background job of a script)
// stays ignored.
void CatchStopSignals(void (*handler)(int));

// The same with a handler that only records the signal, for CaughtStopSignal.
void CatchStopSignals();
// The stop signal recorded since, 0 while none has come.
int CaughtStopSignal();
// Ends the program as the signal would have ended it (exit status 128 + the
// signal for the shell), once the tool has cleaned up.
[[noreturn]] void EndByStopSignal(int signal);
