// The numbers the figure shows beside the means: error bars and the F test's line.
#pragma once

#include <string>

#include "procedure/results.h"
#include "figure/figure_options.h"

namespace regwfq::figure {

// SE = sqrt(MSWG / N), the standard error of one condition's mean.
double StandardError(const analysis::AnalysisResults& results);

// Half the length of an error bar: SE, or t(0.975, nu) * SE for the 95 % confidence interval.
double ErrorHalfWidth(const analysis::AnalysisResults& results, ErrorBars kind);

// The F test in APA style as pango markup, "<i>F</i>(4, 35) = 27.33, <i>p</i> &lt; .001", with
// the summary's own texts of the statistic and its p-value.
std::string ApaFTestMarkup(const analysis::FTestResult& f_test);

}  // namespace regwfq::figure
