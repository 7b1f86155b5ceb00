#pragma once

#include <functional>

namespace regwfq::distributions {

// Runs item(i) for every i in [0, n) on the calling thread and on one helper thread, which take
// the items in turn until none is left, and returns once all are done with the number of items
// that the helper ran. beforeOwnItem() runs on the calling thread before each item taken there,
// so that a caller can let its events run (the checkpoints of a search); the items must be pure
// computation.
//
// The helper runs in the caller's floating-point environment, and the overflow, invalid and
// division-by-zero flags that its items raise are raised on the calling thread before this
// returns (the flags are per thread). An exception from beforeOwnItem() or an item stops the
// handing out of items and is rethrown once the helper has finished the item it is on.
// A call made while the helper is busy (nested, or from another thread), or in a process that
// may run on one CPU only, runs every item on the calling thread.
int ParallelItems(int n, const std::function<void(int)>& item,
                  const std::function<void()>& beforeOwnItem);

}  // namespace regwfq::distributions
