// Cost of the numerical core: one value of the studentized range distribution function, and
// whole critical value searches (each iteration is a complete search, so iterations are few).
#include <benchmark/benchmark.h>

#include <cmath>

#include "distributions/critical_values.h"
#include "distributions/useek_qs.h"

namespace {

using regwfq::Extended;
using namespace regwfq::distributions;

// The distribution of r = range(0) means with nu = range(1), evaluated near its upper 5 % point.
TukeyState StateOf(const benchmark::State& state) {
  TukeyState st;
  st.TukeyR = static_cast<std::int32_t>(state.range(0));
  st.TukeyNu = static_cast<std::int32_t>(state.range(1));
  InitSDensity(st);
  return st;
}

void BM_CumTukeyEN(benchmark::State& state) {
  TukeyState st = StateOf(state);
  const Extended x = 3.5L / std::sqrt(Extended{2});
  for (auto _ : state) benchmark::DoNotOptimize(CumTukeyEN(st, x));
}
BENCHMARK(BM_CumTukeyEN)->Args({3, 20})->Args({3, 10000})->Unit(benchmark::kMillisecond);

// What a Newton step costs: the derivative with the distribution function from the same pass.
void BM_DCumTukeyENWithCum(benchmark::State& state) {
  TukeyState st = StateOf(state);
  const Extended x = 3.5L / std::sqrt(Extended{2});
  Extended cum = 0;
  for (auto _ : state) benchmark::DoNotOptimize(DCumTukeyENWithCum(st, x, cum));
}
BENCHMARK(BM_DCumTukeyENWithCum)->Args({3, 20})->Args({3, 10000})->Unit(benchmark::kMillisecond);

void BM_SeekQ(benchmark::State& state) {
  const auto r = static_cast<std::int32_t>(state.range(0));
  const auto nu = static_cast<std::int32_t>(state.range(1));
  for (auto _ : state) {
    benchmark::DoNotOptimize(SeekQ(r, nu, 0.05L));
  }
}
BENCHMARK(BM_SeekQ)->Args({3, 20})->Args({3, 10000})->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SeekF(benchmark::State& state) {
  const auto d1 = static_cast<std::int32_t>(state.range(0));
  const auto d2 = static_cast<std::int32_t>(state.range(1));
  for (auto _ : state) {
    benchmark::DoNotOptimize(SeekF(d1, d2, 0.05L));
  }
}
BENCHMARK(BM_SeekF)
    ->Args({2, 20})
    ->Args({9, 90})
    ->Args({2, 1000000})
    ->Unit(benchmark::kMicrosecond);

// Searches in the far tail, where the upper tail integrals are solved for in ln x.
void BM_SeekQTail(benchmark::State& state) {
  const auto nu = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(SeekQ(3, nu, 1e-10L));
  }
}
BENCHMARK(BM_SeekQTail)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SeekFTail(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(SeekF(2, 20, 1e-10L));
  }
}
BENCHMARK(BM_SeekFTail)->Unit(benchmark::kMicrosecond);

}  // namespace
