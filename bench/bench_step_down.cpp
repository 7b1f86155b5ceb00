// The step-down traversal on its own (no searches): every range not significant, where a
// traversal that re-walks revisited ranges would need 2^(A-1) - 1 calls, and every range
// significant, for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "procedure/calc_run.h"
#include "procedure/step_down.h"

namespace {

using regwfq::Extended;
using namespace regwfq::analysis;

// A search host that does nothing, so StepDown runs with no window, message or event handling
// inside the timing.
class NoHost final : public regwfq::analysis::SearchHost {
 public:
  std::unique_ptr<regwfq::analysis::ProgressWindow> OpenProgressWindow(
      regwfq::analysis::ProgressKind) override {
    return nullptr;
  }
  void RepaintOwner() override {}
  void ProcessEvents() override {}
  void ShowMessage(const std::string&) override {}
  void RequestTerminate() override {}
};

// The means climb by 0.01 from 0.01, MSWG and N are both 2, and every critical q from 2 to a is
// set to `qcrit`, so the critical value alone decides each range.
CalcRun MakeRun(std::int32_t a, Extended qcrit) {
  CalcRun run;
  run.CreateArrays(a);
  run.MSWG = 2;
  run.N = 2;
  for (std::int32_t i = 1; i <= a; ++i) run.Means[static_cast<std::size_t>(i)] = {i * 0.01L, i};
  for (std::int32_t r = 2; r <= a; ++r) run.QCrit[static_cast<std::size_t>(r)] = qcrit;
  return run;
}

// The run is rebuilt in every iteration, so each traversal starts from the same state; building it
// is part of the timing.
void BM_StepDown(benchmark::State& state, Extended qcrit) {
  const auto a = static_cast<std::int32_t>(state.range(0));
  NoHost host;
  for (auto _ : state) {
    CalcRun run = MakeRun(a, qcrit);
    StepDown(run, 1, a, RangeResult::Significant, host);
    benchmark::DoNotOptimize(run.RangeLists.data());
  }
}

// The means span less than 2, so a critical value of 1000 makes no range significant, while 0
// makes every range significant.
void BM_StepDownNoneSignificant(benchmark::State& state) { BM_StepDown(state, 1000); }
void BM_StepDownAllSignificant(benchmark::State& state) { BM_StepDown(state, 0); }

BENCHMARK(BM_StepDownNoneSignificant)
    ->Arg(10)
    ->Arg(30)
    ->Arg(60)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepDownAllSignificant)
    ->Arg(10)
    ->Arg(30)
    ->Arg(60)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
