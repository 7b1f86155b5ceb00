#pragma once

namespace regwfq::formats {

// The temporary files that exist right now, and the files a group of outputs has replaced
// before the whole group is in place, so that a signal handler can leave every file as it was
// before the process ends: a program ended by a signal leaves no half-written file behind and
// no output of a group new while another is old.
// A name is registered before the file is created (or replaced) and forgotten once it is
// renamed or removed (or the group is complete). Up to kSlots names of each kind, of up to
// kMaxPath bytes, are kept; a name that does not fit is not kept (and is only seen to by its
// writer).
class TemporaryFiles {
 public:
  static constexpr int kSlots = 16;
  static constexpr int kMaxPath = 4096;

  // The slot that holds `path`, or -1 when it could not be kept.
  static int Register(const char* path) noexcept;
  static void Forget(int slot) noexcept;

  // A file of a group about to be renamed over `target`: until it is forgotten, RemoveAllNow()
  // puts `backup` (a hard link to, or the moved, old file) back in its place, or, where there was
  // no file (`backup` null), removes the new one. The slot, or -1.
  static int RegisterPutBack(const char* backup, const char* target) noexcept;
  static void ForgetPutBack(int slot) noexcept;
  // What RemoveAllNow() does for one put-back slot, for its writer when a later step fails.
  static void PutBack(const char* backup, const char* target) noexcept;

  // Puts back every registered replaced file, then removes every temporary file.
  // Async-signal-safe, and safe from any thread; meant for a handler that ends the process
  // right after it.
  static void RemoveAllNow() noexcept;
  // Removes the temporary files only, leaving the files in place: for a handler that comes
  // once every file of the group is in place.
  static void RemoveTemporariesNow() noexcept;

  // For a program without handlers of its own (the window): SIGINT, SIGTERM and SIGHUP call
  // RemoveAllNow() and then end the process as the signal would have.
  static void RemoveAllOnTerminationSignals() noexcept;
};

}  // namespace regwfq::formats
