// The texts drawn at each condition's slot: its label under the axis and its letters above it.
#pragma once

#include <cstdint>
#include <vector>

#include "procedure/results.h"
#include "figure/figure_model.h"

namespace regwfq::figure {

// The labels measured (not yet placed): level and wrapped within their slot where every one
// fits in three lines without breaking a word, else turned upright (a long one wrapped at
// max_length, or shorter in more lines where the slots are thick enough), shrunk down to 6
// points and then thinned to every step-th so none overlaps.
struct LabelLayout {
  std::vector<ConditionLabel> labels;
  bool rotated = false;
  std::int32_t step = 1;
  double band_height = 0;  // the tallest label
};
LabelLayout LayOutLabels(const analysis::AnalysisResults& results, double slot_width, double size,
                         double max_length);

// The names of the subsets holding position p, in subset order.
std::vector<std::string> SubsetNamesAt(const analysis::AnalysisResults& results, std::int32_t p);

// The letters measured (not yet placed): on one line where every position's fit its slot,
// else stacked one name a line, shrunk down to 5 points where even that is too wide.
std::vector<LetterMark> LayOutLetters(const analysis::AnalysisResults& results, double slot_width,
                                      double size);

}  // namespace regwfq::figure
