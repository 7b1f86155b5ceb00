#include "interrupt_signals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "formats/temporary_files.h"

namespace regwfq::cli {

namespace {

// One word for the whole state, so that a handler (on any thread) and the run never both act:
// whoever moves it on first decides. A signal that waits is kept as kHeldBase + its number.
enum State : int { kRunning, kPuttingInPlace, kWritten, kEnding, kHeldBase = 1000 };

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
  if (!written) formats::TemporaryFiles::RemoveAllNow();
  Say(written ? "Interrupted after every file was written\n"
              : "Interrupted; no file was written\n");
  ::_exit(128 + signal_number);
}

extern "C" void OnInterrupt(int signal_number) {
  for (;;) {
    int state = g_state.load();
    if (state == kRunning || state == kWritten) {
      if (g_state.compare_exchange_strong(state, kEnding)) EndNow(signal_number, state == kWritten);
    } else if (state == kPuttingInPlace) {
      if (g_state.compare_exchange_strong(state, kHeldBase + signal_number)) return;
    } else {
      return;  // already ending, or a signal already waits
    }
  }
}

}  // namespace

void InstallInterruptHandlers() {
  g_stderr_is_terminal = ::isatty(STDERR_FILENO) == 1;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  // Restarted system calls keep a rename that a waiting signal interrupts from failing.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

void BeginPuttingOutputsInPlace() {
  int state = kRunning;
  if (g_state.compare_exchange_strong(state, kPuttingInPlace)) return;
  for (;;) ::pause();  // a handler on another thread is ending the program
}

void OutputsPutInPlace() {
  int state = kPuttingInPlace;
  if (g_state.compare_exchange_strong(state, kWritten)) return;
  if (state >= kHeldBase) {
    g_state.store(kEnding);
    EndNow(state - kHeldBase, true);
  }
}

}  // namespace regwfq::cli
