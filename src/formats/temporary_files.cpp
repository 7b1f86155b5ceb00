#include "formats/temporary_files.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace regwfq::formats {

namespace {

// A slot's paths are written only while its state is kFilling, and read by the handler only in
// kRemoving, which it takes from kKept: so the handler never reads a path being changed, and a
// slot it took is never handed out again (the process ends right after).
enum SlotState : int { kFree, kFilling, kKept, kRemoving };

struct Slot {
  std::atomic<int> state{kFree};
  char path[TemporaryFiles::kMaxPath];
};

struct PutBackSlot {
  std::atomic<int> state{kFree};
  bool has_backup = false;
  char backup[TemporaryFiles::kMaxPath];
  char target[TemporaryFiles::kMaxPath];
};

Slot g_slots[TemporaryFiles::kSlots];
PutBackSlot g_put_backs[TemporaryFiles::kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may touch only these");

bool Fits(const char* path) {
  return path == nullptr || std::strlen(path) < TemporaryFiles::kMaxPath;
}

void CopyPath(char* to, const char* from) { std::memcpy(to, from, std::strlen(from) + 1); }

extern "C" void RemoveAllAndEnd(int signal_number) {
  TemporaryFiles::RemoveAllNow();
  // Ended as the signal would have ended it, so the caller sees which signal it was.
  std::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

int TemporaryFiles::Register(const char* path) noexcept {
  if (!Fits(path)) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (g_slots[i].state.compare_exchange_strong(expected, kFilling)) {
      CopyPath(g_slots[i].path, path);
      g_slots[i].state.store(kKept);
      return i;
    }
  }
  return -1;
}

void TemporaryFiles::Forget(int slot) noexcept {
  if (slot < 0 || slot >= kSlots) return;
  int expected = kKept;
  g_slots[slot].state.compare_exchange_strong(expected, kFree);
}

int TemporaryFiles::RegisterPutBack(const char* backup, const char* target) noexcept {
  if (!Fits(backup) || !Fits(target)) return -1;
  for (int i = 0; i < kSlots; ++i) {
    PutBackSlot& slot = g_put_backs[i];
    int expected = kFree;
    if (slot.state.compare_exchange_strong(expected, kFilling)) {
      slot.has_backup = backup != nullptr;
      if (backup != nullptr) CopyPath(slot.backup, backup);
      CopyPath(slot.target, target);
      slot.state.store(kKept);
      return i;
    }
  }
  return -1;
}

void TemporaryFiles::ForgetPutBack(int slot) noexcept {
  if (slot < 0 || slot >= kSlots) return;
  int expected = kKept;
  g_put_backs[slot].state.compare_exchange_strong(expected, kFree);
}

void TemporaryFiles::PutBack(const char* backup, const char* target) noexcept {
  if (backup == nullptr) {
    ::unlink(target);
    return;
  }
  // Before the new file's rename the backup is a second name of the target itself: the rename
  // then does nothing and the unlink drops that name. After it, the rename restores the old file.
  std::rename(backup, target);
  ::unlink(backup);
}

void TemporaryFiles::RemoveAllNow() noexcept {
  for (PutBackSlot& slot : g_put_backs) {
    int expected = kKept;
    if (slot.state.compare_exchange_strong(expected, kRemoving)) {
      PutBack(slot.has_backup ? slot.backup : nullptr, slot.target);
    }
  }
  RemoveTemporariesNow();
}

void TemporaryFiles::RemoveTemporariesNow() noexcept {
  for (Slot& slot : g_slots) {
    int expected = kKept;
    if (slot.state.compare_exchange_strong(expected, kRemoving)) ::unlink(slot.path);
  }
}

void TemporaryFiles::RemoveAllOnTerminationSignals() noexcept {
  struct sigaction action {};
  action.sa_handler = RemoveAllAndEnd;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&action.sa_mask, signal_number);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal ignored from the start (nohup, a background job) stays ignored.
    struct sigaction old {};
    if (::sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace regwfq::formats
