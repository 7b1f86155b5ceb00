// The figure of a result as what is drawn where: the renderer draws exactly this, and tests read
// its structure from it. Lengths are points (1/72 inch) on a page whose top left is (0, 0).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "procedure/results.h"
#include "figure/figure_options.h"
#include "figure/text_block.h"

namespace regwfq::figure {

struct Segment {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One mean at its place in ascending order, with its error bar; values are in the data's units.
struct MeanMark {
  std::int32_t position = 0;  // 1-based, ascending order of mean
  std::int32_t condition = 0;
  double mean = 0;
  double low = 0;  // the error bar's ends
  double high = 0;
  double x = 0;  // the centre of its slot
  double y = 0;  // the mean
  double y_low = 0;
  double y_high = 0;
  double bar_half_width = 0;
  double cap_half_width = 0;  // of the error bar's ends
};

// A homogeneous subset as a line under the labels of the conditions it holds.
struct SubsetLine {
  std::int32_t first = 0;  // positions
  std::int32_t last = 0;
  std::string letters;
  double x0 = 0, x1 = 0, y = 0;
};

// The letters of one condition's subsets above its error bar, one per line when stacked.
struct LetterMark {
  std::int32_t position = 0;
  std::vector<std::string> names;  // in subset order
  bool stacked = false;
  TextBlock text;
};

struct ConditionLabel {
  std::int32_t position = 0;
  TextBlock text;
};

struct FigureModel {
  double width = 0;  // the page, points
  double height = 0;
  MeanMarks marks = MeanMarks::Points;
  ErrorBars error_bars = ErrorBars::StandardError;
  double baseline_y = 0;    // where bars start: the value 0, or the axis when 0 is below it
  double point_radius = 0;  // of a mean drawn as a point
  double line_width = 0;    // of the thin lines; subset lines are twice as thick
  double plot_left = 0, plot_top = 0, plot_right = 0, plot_bottom = 0;
  std::vector<MeanMark> means;  // ascending
  std::vector<LetterMark> letters;
  std::vector<ConditionLabel> labels;  // every `label_step`th position from the first
  std::int32_t label_step = 1;
  bool labels_rotated = false;
  std::vector<SubsetLine> subsets;
  std::vector<Segment> ticks;
  std::vector<TextBlock> tick_labels;
  TextBlock title;
  TextBlock x_title;
  TextBlock y_title;
  TextBlock caption;
};

// The figure of the results of a completed run. Throws FigureError when the results cannot be
// drawn as asked (a mean too large for the page's arithmetic, a size too small for the texts).
FigureModel BuildFigure(const analysis::AnalysisResults& results, const FigureOptions& options);

// A figure that cannot be made as asked; the message says why in the user's terms.
class FigureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace regwfq::figure
