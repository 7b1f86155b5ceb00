#include "figure/figure_statistics.h"

#include <cmath>

#include "distributions/f_distribution.h"
#include "formats/number_text.h"
#include "procedure/p_values.h"

namespace regwfq::figure {

double StandardError(const analysis::AnalysisResults& results) {
  return static_cast<double>(std::sqrt(results.MSWG / results.N));
}

double ErrorHalfWidth(const analysis::AnalysisResults& results, ErrorBars kind) {
  const double se = StandardError(results);
  if (kind == ErrorBars::StandardError) return se;
  // t(.975, nu) squared is the upper 5 % point of F(1, nu): the critical values' own F.
  const distributions::f_distribution f{1, results.Nu};
  return static_cast<double>(std::sqrt(distributions::UpperQuantile(f, 0.05L, 0.95L))) * se;
}

std::string ApaFTestMarkup(const analysis::FTestResult& f_test) {
  std::string markup = "<i>F</i>(" + std::to_string(f_test.Df1) + ", " +
                       std::to_string(f_test.Df2) + ") = " +
                       formats::ApaStatisticText(f_test.Statistic);
  const std::string p = analysis::ApaPText(f_test.P);
  if (p.empty()) return markup;
  // pango markup: the relation's < and > as entities.
  const std::string relation = p[0] == '<' ? "&lt;" : p[0] == '>' ? "&gt;" : "=";
  return markup + ", <i>p</i> " + relation + p.substr(1);
}

}  // namespace regwfq::figure
