// The numbers the figure shows beside the means: error bars and the F test's line.
#pragma once

#include <optional>
#include <string>

#include "procedure/results.h"
#include "figure/figure_options.h"

namespace regwfq::figure {

// SE = sqrt(MSWG / N), the standard error of one condition's mean.
double StandardError(const analysis::AnalysisResults& results);

// Half the length of an error bar: SE, or t(0.975, nu) * SE for the 95 % confidence interval.
double ErrorHalfWidth(const analysis::AnalysisResults& results, ErrorBars kind);

// P(F > statistic) under the null hypothesis; nullopt where it cannot be formed.
std::optional<double> FTestPValue(const analysis::FTestResult& f_test);

// The F test in APA style as pango markup: "<i>F</i>(4, 35) = 27.00, <i>p</i> &lt; .001".
std::string ApaFTestMarkup(const analysis::FTestResult& f_test);

// x with `decimals` digits after the point, "." whatever the locale; -0 shows as 0.
std::string Fixed(double x, int decimals);

}  // namespace regwfq::figure
