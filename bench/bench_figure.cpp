// The figure of many conditions in many overlapping subsets, laid out and drawn: the layout
// measures every label and letter stack with pango, the drawing fills a page at 300 dpi.
#include <benchmark/benchmark.h>

#include <string>

#include "procedure/results.h"
#include "figure/figure_model.h"
#include "figure/figure_render.h"

namespace {

using namespace regwfq;

// A conditions 0.02 apart from 20, in `count` subsets of `width` positions spread evenly, as a
// long run of close means gives them.
analysis::AnalysisResults ManySubsets(std::int32_t a, std::int32_t count, std::int32_t width) {
  analysis::AnalysisResults r;
  r.Alpha = 0.05L;
  r.MSWG = 9;
  r.N = 8;
  r.A = a;
  r.Nu = a * (r.N - 1);
  r.FTest = {30, 1.1L, a - 1, r.Nu, true, {}};
  for (std::int32_t i = 1; i <= a; ++i) {
    const std::string number = std::to_string(10000 + i).substr(1);
    r.Conditions.push_back({i, "Cond" + number, 20 + 0.02L * i, i, ""});
    r.Order.push_back(i);
  }
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t left = 1 + k * (a - width) / (count - 1);
    r.Subsets.push_back({left, left + width - 1});
    for (std::int32_t p = left; p < left + width; ++p) {
      r.Conditions[static_cast<std::size_t>(p) - 1].Letters +=
          analysis::SubsetLetters(static_cast<std::size_t>(k));
    }
  }
  return r;
}

analysis::AnalysisResults ForRange(const benchmark::State& state) {
  const auto a = static_cast<std::int32_t>(state.range(0));
  if (a <= 12) return ManySubsets(a, 4, 4);
  return a <= 100 ? ManySubsets(a, 24, 30) : ManySubsets(a, 312, 380);
}

void BM_FigureLayout(benchmark::State& state) {
  const analysis::AnalysisResults results = ForRange(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(figure::BuildFigure(results, {}).height);
  }
}

void BM_FigurePng(benchmark::State& state) {
  const analysis::AnalysisResults results = ForRange(state);
  for (auto _ : state) {
    const figure::FigureModel model = figure::BuildFigure(results, {});
    benchmark::DoNotOptimize(figure::RenderFigure(model, figure::FileFormat::Png).size());
  }
}

BENCHMARK(BM_FigureLayout)->Arg(12)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FigurePng)->Arg(12)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
