// The signals that ask a command-line tool to stop: Ctrl-C (SIGINT), a closed
// terminal (SIGHUP) and a plain kill (SIGTERM). The tools catch them to stop at
// their next step and clean up, then end by the same signal.
#pragma once

// Catches the stop signals with a handler that only records the signal, for
// CaughtStopSignal; one that is ignored already stays ignored (nohup, a
// background job of a script). The handler does not restart an interrupted
// read, so that a tool blocked on its input sees the signal at once.
void CatchStopSignals();
// The stop signal recorded since, 0 while none has come.
int CaughtStopSignal();
// Ends the program as the signal would have ended it (exit status 128 + the
// signal for the shell), once the tool has cleaned up and written what it
// must. Also for SIGPIPE, which a tool that ignores it to see failed writes
// raises in the end all the same.
[[noreturn]] void EndByStopSignal(int signal);
