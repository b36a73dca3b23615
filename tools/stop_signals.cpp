/*
 * The handler stores the signal's number in one flag, which CaughtStopSignal reads; a later signal
 * overwrites an earlier one.
 */
#include "tools/stop_signals.h"

#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace {

volatile sig_atomic_t g_caught = 0;

extern "C" void RecordStopSignal(int signal) {
  g_caught = signal;
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = RecordStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    if (sigaction(signo, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signo, &action, nullptr);
  }
}

int CaughtStopSignal() {
  return g_caught;
}

void EndByStopSignal(int signal) {
  // The default action has to be back before the raise, or the handler would merely record the
  // signal again.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  _exit(128 + signal);  // in case the signal is blocked
}
