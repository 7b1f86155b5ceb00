// Cost of the numerical core: whole critical value searches (each iteration is a complete
// search), the tails at one point, and the range's tail integral on its own.
#include <benchmark/benchmark.h>

#include <cmath>

#include "distributions/critical_values.h"
#include "distributions/range_distribution.h"
#include "distributions/studentized_range.h"

namespace {

using regwfq::Extended;
using namespace regwfq::distributions;

std::int32_t Arg(const benchmark::State& state, int i) {
  return static_cast<std::int32_t>(state.range(i));
}

// r = range(0), ν = range(1), alpha = 10^-range(2), or 5 % for range(2) = 0.
Extended AlphaArg(const benchmark::State& state, int i) {
  return state.range(i) == 0 ? 0.05L : std::pow(10.0L, -static_cast<Extended>(state.range(i)));
}

void BM_SeekQ(benchmark::State& state) {
  const Extended alpha = AlphaArg(state, 2);
  for (auto _ : state) benchmark::DoNotOptimize(SeekQ(Arg(state, 0), Arg(state, 1), alpha));
}
BENCHMARK(BM_SeekQ)
    ->Args({3, 20, 0})       // a small analysis at 5 %
    ->Args({3, 10000, 0})    // large ν: a narrow density of s
    ->Args({3, 20, 10})      // a far tail, 1E-8 %
    ->Args({20, 2, 3})       // ν = 2, q far out
    ->Args({1000, 9000, 5})  // many means at a strict level
    ->Args({10000, 1, 20})   // the corner: most means, one degree of freedom, 1E-18 %
    ->Args({10000, 2147483647, 20})
    ->Unit(benchmark::kMillisecond);

void BM_SeekF(benchmark::State& state) {
  const Extended alpha = AlphaArg(state, 2);
  for (auto _ : state) benchmark::DoNotOptimize(SeekF(Arg(state, 0), Arg(state, 1), alpha));
}
BENCHMARK(BM_SeekF)
    ->Args({2, 20, 0})
    ->Args({9, 90, 0})
    ->Args({2, 20, 10})
    ->Args({2147483647, 2147483647, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_StudentizedRangeSf(benchmark::State& state) {
  const studentized_range d{Arg(state, 0), Arg(state, 1)};
  for (auto _ : state) benchmark::DoNotOptimize(sf(d, 4.5L));
}
BENCHMARK(BM_StudentizedRangeSf)->Args({5, 20})->Args({100, 1000})->Unit(benchmark::kMillisecond);

// One value of the range's upper tail on a grid made once.
void BM_RangeTail(benchmark::State& state) {
  const RangeTailIntegral integral(Arg(state, 0), RangeTail::kUpper, 2, 12);
  for (auto _ : state) benchmark::DoNotOptimize(integral.At(6.5));
}
BENCHMARK(BM_RangeTail)->Arg(3)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
