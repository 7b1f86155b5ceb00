#include "distributions/tukey_integrals.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <thread>

#include "distributions/float_faults.h"
#include "distributions/recording_observer.h"
#include "distributions/useek_qs.h"

namespace regwfq::distributions {
namespace {

// An observer whose checkpoints must come on the thread of the search, and that asks the
// search to stop after a number of them (as the window app does when the user closes it).
class ThreadCheckingObserver : public RecordingObserver {
 public:
  explicit ThreadCheckingObserver(long closeAfter = -1) : closeAfter_(closeAfter) {}
  void Checkpoint() override {
    RecordingObserver::Checkpoint();
    if (std::this_thread::get_id() != thread_) offThread_ = true;
    if (closeAfter_ >= 0 && checkpoints > closeAfter_) throw std::runtime_error("closed");
  }
  bool OffThread() const { return offThread_; }

 private:
  std::thread::id thread_ = std::this_thread::get_id();
  long closeAfter_;
  bool offThread_ = false;
};

TukeyState State(std::int32_t r, std::int32_t nu, SearchObserver* observer) {
  TukeyState st;
  st.TukeyR = r;
  st.TukeyNu = nu;
  st.Observer = observer;
  InitSDensity(st);
  return st;
}

TEST(TukeyIntegrals, EventsRunOnTheSearchThreadOnly) {
  ThreadCheckingObserver observer;
  TukeyState st = State(3, 20, &observer);
  Extended cum = 0;
  DCumTukeyENWithCum(st, 2.53L, cum);
  EXPECT_GT(observer.checkpoints, 21);
  EXPECT_FALSE(observer.OffThread());
}

TEST(TukeyIntegrals, ClosingTheWindowEndsTheIntegrationAndTheNextOneIsUnaffected) {
  RecordingObserver plain;
  TukeyState fresh = State(4, 12, &plain);
  const Extended expected = CumTukeyEN(fresh, 2.1L);

  ThreadCheckingObserver closing(100);
  TukeyNodeCache nodes;  // as in a search: the cache outlives the interrupted evaluation
  TukeyState st = State(4, 12, &closing);
  st.Nodes = &nodes;
  EXPECT_THROW(CumTukeyEN(st, 2.1L), std::runtime_error);
  ThreadCheckingObserver open;
  st.Observer = &open;
  EXPECT_EQ(expected, CumTukeyEN(st, 2.1L));
}

TEST(TukeyIntegrals, ANaNArgumentIsAnInvalidOperationNotAnEndlessSeries) {
  TukeyState st = State(3, 20, nullptr);
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  EXPECT_THROW(CumTukeyEN(st, nan), EMathError);
  EXPECT_THROW(DCumTukeyEN(st, nan), EMathError);
}

TEST(TukeyIntegrals, NodeCacheFollowsAChangeOfTheDistribution) {
  // One cache across states of different r and ν gives each its own values.
  TukeyNodeCache nodes;
  for (auto [r, nu] : {std::pair{3, 20}, std::pair{5, 20}, std::pair{5, 7}, std::pair{3, 20}}) {
    TukeyState alone = State(r, nu, nullptr);
    TukeyState shared = State(r, nu, nullptr);
    shared.Nodes = &nodes;
    EXPECT_EQ(CumTukeyEN(alone, 2.4L), CumTukeyEN(shared, 2.4L)) << r << " " << nu;
  }
}

}  // namespace
}  // namespace regwfq::distributions
