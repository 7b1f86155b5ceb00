#pragma once

// SIGINT and SIGTERM during an analysis or --raw run of regwfq-cli. Whatever the run is doing
// (reading, computing, searching, waiting for a file), a signal ends the program at once: the
// temporary files of its outputs are removed (formats::TemporaryFiles), a line on standard
// error says so, and the exit code is 128 + the signal (130, 143). The outputs take their places
// together at the end of the run; while they do, a signal waits, so that either every output
// has its new content or none has.
namespace regwfq::cli {

void InstallInterruptHandlers();

// The outputs are written under their temporary names: signals wait from here on, while they
// are renamed over their targets. Does not return when a signal is already ending the program.
void BeginPuttingOutputsInPlace();

// Every output is in place. A signal that waited meanwhile, or one that comes later, ends the
// program with a line saying that the files were written.
void OutputsPutInPlace();

}  // namespace regwfq::cli
