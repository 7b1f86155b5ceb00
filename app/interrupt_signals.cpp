#include "interrupt_signals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "formats/temporary_files.h"

namespace regwfq::cli {

namespace {

// One word for the whole state, so that a handler (on any thread) and the run never both act:
// whoever moves it on first decides.
enum State : int { kRunning, kWritten, kEnding };

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_state{kRunning};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may touch only these");
bool g_stderr_is_terminal = false;  // set before the handlers exist

void Say(const char* text) {
  const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// Only async-signal-safe calls: the run may be anywhere, inside malloc or GMP included.
void EndNow(int signal_number, bool written) {
  if (g_stderr_is_terminal) Say("\r\033[K");  // a progress line would otherwise stay
  if (written) {
    formats::TemporaryFiles::RemoveTemporariesNow();
  } else {
    formats::TemporaryFiles::RemoveAllNow();
  }
  Say(written ? "Interrupted after every file was written\n"
              : "Interrupted; no file was written\n");
  ::_exit(128 + signal_number);
}

extern "C" void OnInterrupt(int signal_number) {
  int state = g_state.load();
  while (state != kEnding) {
    if (g_state.compare_exchange_strong(state, kEnding)) EndNow(signal_number, state == kWritten);
  }
}

}  // namespace

void InstallInterruptHandlers() {
  g_stderr_is_terminal = ::isatty(STDERR_FILENO) == 1;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : kSignals) sigaddset(&action.sa_mask, signal_number);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : kSignals) {
    struct sigaction old {};
    if (::sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

void OutputsPutInPlace() {
  int state = kRunning;
  if (g_state.compare_exchange_strong(state, kWritten) || state == kWritten) return;
  for (;;) ::pause();  // a handler on another thread is ending the program
}

}  // namespace regwfq::cli
