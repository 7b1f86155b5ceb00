#include "figure/figure_statistics.h"

#include <charconv>
#include <cmath>

#include "distributions/f_distribution.h"
#include "distributions/float_faults.h"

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

// The results do not carry the p-value of F yet: it is formed here, in this one place.
std::optional<double> FTestPValue(const analysis::FTestResult& f_test) {
  if (f_test.Df1 < 1 || f_test.Df2 < 1 || !(f_test.Statistic >= 0)) return std::nullopt;
  try {
    const distributions::f_distribution f{f_test.Df1, f_test.Df2};
    return static_cast<double>(distributions::sf(f, f_test.Statistic));
  } catch (const distributions::EMathError&) {
    return std::nullopt;  // a statistic beyond the long double range
  }
}

std::string Fixed(double x, int decimals) {
  char text[400];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals);
  std::string result = error == std::errc() ? std::string(text, end) : std::string("?");
  if (result.find_first_not_of("-0.") == std::string::npos && result.front() == '-') {
    result.erase(0, 1);
  }
  return result;
}

namespace {

// APA: no zero before the point of a value that cannot exceed 1.
std::string WithoutLeadingZero(std::string text) {
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  return text;
}

std::string ApaStatistic(Extended f) {
  if (std::abs(f) < 1e6) return Fixed(static_cast<double>(f), 2);
  char text[64];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, f, std::chars_format::scientific, 2);
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

}  // namespace

std::string ApaFTestMarkup(const analysis::FTestResult& f_test) {
  std::string markup = "<i>F</i>(" + std::to_string(f_test.Df1) + ", " +
                       std::to_string(f_test.Df2) + ") = " + ApaStatistic(f_test.Statistic);
  const std::optional<double> p = FTestPValue(f_test);
  if (!p) return markup;
  markup += ", <i>p</i> ";
  if (*p < 0.001) return markup + "&lt; .001";
  if (*p >= 0.9995) return markup + "&gt; .999";
  return markup + "= " + WithoutLeadingZero(Fixed(*p, 3));
}

}  // namespace regwfq::figure
