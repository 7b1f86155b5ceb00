#include "formats/temporary_files.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace regwfq::formats {

namespace {

// A slot's path is written only while its state is kFilling, and read by the handler only in
// kRemoving, which it takes from kKept: so the handler never reads a path being changed, and a
// slot it took is never handed out again (the process ends right after).
enum SlotState : int { kFree, kFilling, kKept, kRemoving };

struct Slot {
  std::atomic<int> state{kFree};
  char path[TemporaryFiles::kMaxPath];
};

Slot g_slots[TemporaryFiles::kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may touch only these");

}  // namespace

int TemporaryFiles::Register(const char* path) noexcept {
  const std::size_t length = std::strlen(path);
  if (length >= kMaxPath) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (g_slots[i].state.compare_exchange_strong(expected, kFilling)) {
      std::memcpy(g_slots[i].path, path, length + 1);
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

void TemporaryFiles::RemoveAllNow() noexcept {
  for (Slot& slot : g_slots) {
    int expected = kKept;
    if (slot.state.compare_exchange_strong(expected, kRemoving)) ::unlink(slot.path);
  }
}

}  // namespace regwfq::formats
