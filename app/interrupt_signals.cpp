#include "interrupt_signals.h"

#include <atomic>
#include <csignal>

namespace regwfq::cli {

namespace {

// Only a lock-free atomic may be touched by a signal handler.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void RecordInterrupt(int signal_number) {
  int none = 0;
  if (!g_signal.compare_exchange_strong(none, signal_number)) {
    // The user insists: end now, as without a handler.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
  }
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = RecordInterrupt;
  sigemptyset(&action.sa_mask);
  // Restarted system calls keep a write that a signal interrupts from failing as an I/O error.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void ThrowIfInterrupted() {
  if (const int signal_number = g_signal.load()) throw Interrupted{signal_number};
}

int InterruptedExitCode(const Interrupted& interrupted) { return 128 + interrupted.signal_number; }

}  // namespace regwfq::cli
