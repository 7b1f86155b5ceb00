#pragma once

// SIGINT and SIGTERM during an analysis of regwfq-cli. The handler only records the signal;
// the run looks at it where it processes events and before the report replaces the output
// file, and unwinds as the window's run does when the window is closed, so the unfinished
// report is removed and an existing file is left as it was.
namespace regwfq::cli {

// Thrown to unwind the run. Not a std::exception, so no error handler takes it for a failure.
struct Interrupted {
  int signal_number;
};

// From here on SIGINT and SIGTERM are recorded rather than ending the program at once; a
// second one while the first is being handled ends it as usual.
void InstallInterruptHandlers();

// Throws Interrupted once a signal has come.
void ThrowIfInterrupted();

// The shell's convention for a program ended by a signal: 128 + its number (130, 143).
int InterruptedExitCode(const Interrupted& interrupted);

}  // namespace regwfq::cli
