#pragma once

namespace regwfq::formats {

// The temporary files that exist right now, so that a signal handler can remove them before
// the process ends: a program ended by SIGINT or SIGTERM leaves no half-written file behind.
// A name is registered before the file is created and forgotten once it is renamed or removed.
// Up to kSlots names of up to kMaxPath bytes are kept; a name that does not fit is not kept
// (and its file is only removed by its writer).
class TemporaryFiles {
 public:
  static constexpr int kSlots = 16;
  static constexpr int kMaxPath = 4096;

  // The slot that holds `path`, or -1 when it could not be kept.
  static int Register(const char* path) noexcept;
  static void Forget(int slot) noexcept;
  // Removes every registered file. Async-signal-safe, and safe from any thread; meant for a
  // handler that ends the process right after it.
  static void RemoveAllNow() noexcept;
};

}  // namespace regwfq::formats
