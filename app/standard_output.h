// regwfq-cli's standard output, checked: a write that fails (a full disk, /dev/full, a file-size
// limit, a pipe whose reader has gone) is remembered, so that the program can say so and fail
// rather than exit 0 with its output cut short.
#pragma once

#include <iosfwd>

namespace regwfq::cli {

// Sends std::cout through a buffer that remembers the first failed write, and makes SIGPIPE and
// SIGXFSZ, which would end the program without a word, fail the write instead (EPIPE, EFBIG).
// What is printed reaches a terminal as it comes. A standard stream that is closed is opened on
// /dev/null the wrong way round, so that its use fails rather than a file the run opens taking
// its number.
void CheckStandardOutput();

// Hands on what std::cout holds. When a write to it has failed, says so on `err` (once, with the
// reason and `outcome`, such as "no file was written") and gives true.
bool StandardOutputFailed(std::ostream& err, const char* outcome = nullptr);

// The exit code of a program that would exit with `code`, once it has printed everything: a
// failure to write standard output (said on standard error) or standard error turns success
// into 1.
int ExitCodeAfterOutput(int code);

}  // namespace regwfq::cli
