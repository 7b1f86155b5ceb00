#pragma once

#include <cstdint>
#include <string>

#include "procedure/results.h"
#include "figure/figure_options.h"

namespace regwfq::figure {

// The caption under the figure, as pango markup: what the marks and the error bars are (with
// SE and, for intervals, t), how to read the letters and lines (or that the means are not
// lettered, when `lettered` is false), and which labels are shown when only every
// label_step-th is.
std::string CaptionMarkup(const analysis::AnalysisResults& results, const FigureOptions& options,
                          std::int32_t label_step, bool lettered);

}  // namespace regwfq::figure
