#pragma once

// Not leaks of ours, for the leak checker of a sanitizer build: fontconfig's font patterns,
// which pango matches on a worker thread and caches for the life of the process, and a buffer
// that cairo 1.16 loses when it embeds a subset of an OpenType (CFF) font, such as Noto Sans
// CJK, in a PDF. Told quietly, so that a program's error output stays as it is. The checker
// reads them from the program itself: a program that draws through a module it loads later
// (regwfq-cli) defines the hooks with these texts too.
namespace regwfq::figure {

inline constexpr const char* kLeakSuppressions = "leak:libfontconfig.so\nleak:libcairo.so\n";
inline constexpr const char* kLeakOptions = "print_suppressions=0";

}  // namespace regwfq::figure
