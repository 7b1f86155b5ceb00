#include "distributions/parallel_items.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace regwfq::distributions {
namespace {

// Items long enough that the helper thread wakes up and takes its share.
void Work() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

TEST(ParallelItems, EveryItemOnceAndTheCallersHookBeforeEachOfItsOwn) {
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::atomic<int>> runs(40);
  std::atomic<int> onCaller{0};
  int hooks = 0;
  bool hookOffCaller = false;
  const int helped = ParallelItems(
      40,
      [&](int i) {
        Work();
        ++runs[i];
        if (std::this_thread::get_id() == caller) ++onCaller;
      },
      [&] {
        ++hooks;
        hookOffCaller |= std::this_thread::get_id() != caller;
      });
  for (const auto& r : runs) EXPECT_EQ(r, 1);
  EXPECT_EQ(helped + onCaller, 40);
  EXPECT_EQ(hooks, onCaller);
  EXPECT_FALSE(hookOffCaller);
  EXPECT_EQ(ParallelItems(
                0, [](int) {}, [] {}),
            0);
}

TEST(ParallelItems, FaultFlagsOfTheHelperReachTheCaller) {
  // Flags are per thread: an overflow raised on the helper must show on the caller, as if the
  // items had all run there. Retried in the unlikely case that the helper took no item.
  const std::thread::id caller = std::this_thread::get_id();
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const int helped = ParallelItems(
        8,
        [&](int) {
          Work();
          if (std::this_thread::get_id() != caller) std::feraiseexcept(FE_OVERFLOW);
        },
        [] {});
    if (helped == 0) continue;
    EXPECT_NE(std::fetestexcept(FE_OVERFLOW), 0);
    std::feclearexcept(FE_ALL_EXCEPT);
    return;
  }
  GTEST_SKIP() << "the helper thread never took an item";
}

TEST(ParallelItems, AnExceptionStopsTheItemsAndTheHelperIsFreeAfterwards) {
  std::atomic<int> started{0};
  EXPECT_THROW(ParallelItems(
                   1000,
                   [&](int i) {
                     ++started;
                     Work();
                     if (i == 3) throw std::runtime_error("item");
                   },
                   [] {}),
               std::runtime_error);
  EXPECT_LT(started, 1000);
  // A hook that throws (a window closed during the search) ends the call the same way.
  int hooks = 0;
  EXPECT_THROW(ParallelItems(
                   1000, [](int) { Work(); },
                   [&] {
                     if (++hooks == 3) throw std::runtime_error("cancelled");
                   }),
               std::runtime_error);
  std::atomic<int> runs{0};
  ParallelItems(
      10, [&](int) { ++runs; }, [] {});
  EXPECT_EQ(runs, 10);
}

TEST(ParallelItems, ACallFromTheHookWhileTheHelperIsBusyRunsOnTheCaller) {
  std::atomic<int> inner{0};
  bool nested = false;
  std::atomic<int> outer{0};
  ParallelItems(
      6,
      [&](int) {
        Work();
        ++outer;
      },
      [&] {
        if (nested) return;
        nested = true;
        ParallelItems(
            5, [&](int) { ++inner; }, [] {});
      });
  EXPECT_EQ(outer, 6);
  EXPECT_EQ(inner, 5);
}

}  // namespace
}  // namespace regwfq::distributions
