#pragma once

// SIGINT, SIGTERM and SIGHUP during an analysis or --raw run of regwfq-cli. Whatever the run is
// doing (reading, computing, searching, waiting for a file, putting its outputs in place), a
// signal ends the program at once: every output is left as it was (the temporary files are
// removed, and a file that a run's outputs had already replaced is put back;
// formats::TemporaryFiles), a line on standard error says so, and the exit code is 128 + the
// signal (130, 143, 129). Once every output is in place, a signal leaves them all new.
namespace regwfq::cli {

// A signal ignored from the start (nohup, a background job) stays ignored.
void InstallInterruptHandlers();

// Every output is in place: a signal from now on ends the program with a line saying that the
// files were written. Does not return when a signal is already ending the program.
void OutputsPutInPlace();

}  // namespace regwfq::cli
