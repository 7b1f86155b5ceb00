#include "formats/number_text.h"
#include "figure/figure_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "figure/axis_scale.h"
#include "figure/condition_texts.h"
#include "figure/figure_caption.h"
#include "figure/figure_statistics.h"

namespace regwfq::figure {
namespace {

constexpr double kPointsPerCm = 72.0 / 2.54;
constexpr double kMargin = 0.15 * kPointsPerCm;
constexpr double kTickLength = 3.0;
constexpr double kLineWidth = 0.6;
constexpr double kLetterGap = 1.5;  // between an error bar's top and its letters
// Letters may squeeze the means' scale to this share of what it would be without them; beyond,
// the means are not lettered and the lines under the labels alone show the subsets.
constexpr double kLeastScaleShare = 0.4;

struct Sizes {
  double base;  // labels, letters and axis texts
  double title;
  double caption;
  double gap;
};

Sizes SizesFor(double width) {
  const double base = width < 12 * kPointsPerCm ? 8.0 : 9.0;
  return {base, base + 1, base - 1, 0.45 * base};
}

// Each mean with its error bar's ends, and the span of values the plot must hold.
struct Values {
  std::vector<double> mean, low, high, top;  // by position; top: where its letters start
  double least = 0, most = 0;
};

Values ValuesOf(const analysis::AnalysisResults& results, const FigureOptions& options) {
  const double half = ErrorHalfWidth(results, options.error_bars);
  Values values;
  values.least = std::numeric_limits<double>::infinity();
  values.most = -values.least;
  const bool bars = options.marks == MeanMarks::Bars;
  for (std::int32_t p = 1; p <= results.A; ++p) {
    const double mean = static_cast<double>(results.AtPosition(p).Mean);
    values.mean.push_back(mean);
    values.low.push_back(mean - half);
    values.high.push_back(mean + half);
    values.top.push_back(bars ? std::max(mean + half, 0.0) : mean + half);
    values.least = std::min({values.least, mean - half, bars ? 0.0 : mean - half});
    values.most = std::max(values.most, values.top.back());
  }
  // The page's arithmetic is in doubles: a span beyond them cannot be drawn.
  if (!std::isfinite(half) || !std::isfinite(values.most - values.least)) {
    throw FigureError("The means and their error bars are too far apart to be drawn");
  }
  return values;
}

TextBlock Block(const std::string& markup, double size, double wrap, TextAlign align,
                bool rotated = false) {
  TextBlock block;
  block.markup = markup;
  block.size = size;
  block.wrap_width = wrap;
  block.align = align;
  block.rotated = rotated;
  if (!markup.empty()) Measure(block);
  return block;
}

// Subsets packed into rows under the labels: one shares a row with an earlier one only with an
// empty slot between them, so that two lines never read as one.
std::vector<int> SubsetRows(const std::vector<analysis::Subset>& subsets, int& rows) {
  std::vector<std::int32_t> row_ends;
  std::vector<int> row_of;
  for (const analysis::Subset& s : subsets) {
    std::size_t row = 0;
    while (row < row_ends.size() && s.L < row_ends[row] + 2) ++row;
    if (row == row_ends.size()) row_ends.push_back(0);
    row_ends[row] = s.R;
    row_of.push_back(static_cast<int>(row));
  }
  rows = static_cast<int>(row_ends.size());
  return row_of;
}

}  // namespace

namespace {

class Builder {
 public:
  Builder(const analysis::AnalysisResults& results, const FigureOptions& options);
  FigureModel Build();

 private:
  double WidestTickText() const;
  void LayOutColumns();
  double TallestLetters() const;
  bool LayOutPage();
  void LayOutRows();
  void ScaleAxis();
  void PlaceLetters();
  bool LettersAboveThePlot() const;
  void CheckHeight() const;
  void PlaceTicks();
  void PlaceMeans();
  void PlaceTexts();
  void PlaceSubsets();
  double Centre(std::int32_t p) const { return m_.plot_left + (p - 0.5) * slot_; }
  double Y(double v) const { return m_.plot_bottom - (v - axis_min_) * scale_; }

  const analysis::AnalysisResults& results_;
  const FigureOptions& options_;
  FigureModel m_;
  Sizes sizes_;
  Values values_;
  double slot_ = 0;
  LabelLayout labels_;
  std::vector<int> subset_row_;
  int subset_rows_ = 0;
  double row_pitch_ = 4 * kLineWidth + 1.5;
  double labels_top_ = 0, subsets_top_ = 0;
  double axis_min_ = 0, scale_ = 1, step_ = 1;
  double letterless_scale_ = 1;  // the scale the values alone would get
};

Builder::Builder(const analysis::AnalysisResults& results, const FigureOptions& options)
    : results_(results), options_(options) {
  const double width_cm = options.width_cm > 0 ? options.width_cm : results.A > 20 ? 17.5 : 8.5;
  for (const double cm : {width_cm, options.height_cm > 0 ? options.height_cm : kMinimumSizeCm}) {
    if (!(cm >= kMinimumSizeCm && cm <= kMaximumSizeCm)) {
      throw FigureError("The figure's width and height must be from " +
                        Significant(kMinimumSizeCm, 3) + " to " + Significant(kMaximumSizeCm, 3) +
                        " cm");
    }
  }
  if (results.A < 1 || results.Conditions.size() != static_cast<std::size_t>(results.A)) {
    throw FigureError("There are no results to draw");
  }
  m_.width = width_cm * kPointsPerCm;
  m_.marks = options.marks;
  m_.error_bars = options.error_bars;
  m_.line_width = kLineWidth;
  sizes_ = SizesFor(m_.width);
  values_ = ValuesOf(results, options);
  if (!(values_.most > values_.least)) {  // equal means and no error: a span around them
    const double half = std::max(std::abs(values_.most) * 0.2, 1.0);
    values_.least -= options.marks == MeanMarks::Bars && values_.least == 0 ? 0 : half;
    values_.most += half;
  }
}

FigureModel Builder::Build() {
  const double text_width = m_.width - 2 * kMargin;
  m_.title = Block(ApaFTestMarkup(results_.FTest), sizes_.title, text_width, TextAlign::Centre);
  LayOutColumns();
  m_.letters = LayOutLetters(results_, slot_, sizes_.base);
  labels_ = LayOutLabels(results_, slot_, sizes_.base, std::max(60.0, 0.3 * m_.width));
  m_.labels = labels_.labels;
  m_.labels_rotated = labels_.rotated;
  m_.label_step = labels_.step;
  subset_row_ = SubsetRows(results_.Subsets, subset_rows_);
  m_.x_title = Block(MarkupEscaped(options_.x_label), sizes_.base, m_.plot_right - m_.plot_left,
                     TextAlign::Centre);
  if (!LayOutPage()) {  // letters stacked too high for the plot: the page again without them
    m_.letters.clear();
    LayOutPage();
  }
  PlaceTicks();
  PlaceMeans();
  PlaceTexts();
  PlaceSubsets();
  CheckHeight();
  return m_;
}

// The caption, the rows of the page, the scale and the letters. False when the letters fit only
// by squeezing the means below kLeastScaleShare of their scale.
bool Builder::LayOutPage() {
  m_.caption = Block(CaptionMarkup(results_, options_, labels_.step, !m_.letters.empty()),
                     sizes_.caption, m_.width - 2 * kMargin, TextAlign::Left);
  LayOutRows();
  ScaleAxis();
  PlaceLetters();
  // Letters lifted over their neighbours can reach above the plot: the scale gives way.
  while (LettersAboveThePlot() && scale_ >= kLeastScaleShare * letterless_scale_) {
    scale_ *= 0.9;
    PlaceLetters();
  }
  return !LettersAboveThePlot() && scale_ >= kLeastScaleShare * letterless_scale_;
}

// A page taller than any accepted size: so many subsets that their lines fill it.
void Builder::CheckHeight() const {
  if (m_.height <= kMaximumSizeCm * kPointsPerCm + 1e-9) return;
  throw FigureError("The figure of " + std::to_string(results_.Subsets.size()) +
                    " subsets would be " + formats::FixedText(std::ceil(m_.height / kPointsPerCm), 0) +
                    " cm tall, more than " + Significant(kMaximumSizeCm, 3) + " cm");
}

// The tick texts are measured before the scale is known: the widest of the values the axis can
// reach, with the decimals of its likely step.
double Builder::WidestTickText() const {
  const double span = values_.most - values_.least;
  const double step = NiceStep(span, 5);
  const int decimals = StepDecimals(step);
  double widest = 0;
  for (const double v : {values_.least - span, values_.most + span}) {
    widest = std::max(widest, Block(formats::FixedText(v, decimals), sizes_.base, 0, TextAlign::Right).width);
  }
  return widest;
}

void Builder::LayOutColumns() {
  const double likely_plot_height =
      options_.height_cm > 0 ? 0.4 * options_.height_cm * kPointsPerCm : 0.5 * m_.width;
  m_.y_title = Block(MarkupEscaped(options_.y_label), sizes_.base, likely_plot_height,
                     TextAlign::Centre, true);
  const double title_room = options_.y_label.empty() ? 0 : m_.y_title.width + sizes_.gap;
  m_.plot_left = kMargin + title_room + WidestTickText() + 2 + kTickLength;
  m_.plot_right = m_.width - kMargin;
  slot_ = (m_.plot_right - m_.plot_left) / results_.A;
  if (!(slot_ > 0)) throw FigureError("The figure is too narrow for its axis texts");
}

double Builder::TallestLetters() const {
  double tallest = 0;
  for (const LetterMark& mark : m_.letters) tallest = std::max(tallest, mark.text.height);
  return tallest;
}

void Builder::LayOutRows() {
  const double tick_text_half = LineHeight(sizes_.base) / 2;
  m_.plot_top = kMargin + m_.title.height + sizes_.gap + tick_text_half;
  const double x_title = options_.x_label.empty() ? 0 : sizes_.gap * 0.6 + m_.x_title.height;
  const double below_plot = kTickLength + 2 + labels_.band_height + sizes_.gap * 0.6 +
                            subset_rows_ * row_pitch_ + x_title + sizes_.gap + m_.caption.height +
                            kMargin;
  const double least_plot = 2.0 * kPointsPerCm;
  // Room for letters lifted over their neighbours' even when the means lie level, up to a square
  // plot; letters that need more are left out.
  const double letters_plot = std::min(m_.width, 2 * TallestLetters() + kLetterGap + 30);
  double plot_height = std::max({0.5 * m_.width, least_plot, letters_plot});
  if (options_.height_cm > 0) {
    m_.height = options_.height_cm * kPointsPerCm;
    plot_height = m_.height - m_.plot_top - below_plot;
    if (plot_height < least_plot) {
      const double needed = (m_.height - plot_height + least_plot) / kPointsPerCm;
      throw FigureError("A height of " + Significant(options_.height_cm, 3) +
                        " cm leaves too little room for the plot beside the texts; give at least " +
                        formats::FixedText(std::ceil(needed * 10) / 10, 1) + " cm");
    }
  } else {
    m_.height = m_.plot_top + plot_height + below_plot;
  }
  m_.plot_bottom = m_.plot_top + plot_height;
  labels_top_ = m_.plot_bottom + kTickLength + 2;
  subsets_top_ = labels_top_ + labels_.band_height + sizes_.gap * 0.6;
  m_.x_title.y = subsets_top_ + subset_rows_ * row_pitch_ + sizes_.gap * 0.6;
  m_.caption.y = subsets_top_ + subset_rows_ * row_pitch_ + x_title + sizes_.gap;
}

void Builder::ScaleAxis() {
  const double span = values_.most - values_.least;
  step_ = NiceStep(span, 5);
  const bool bars = options_.marks == MeanMarks::Bars;
  // The axis starts at a tick where that wastes little of the plot.
  const double least = values_.least - (bars ? 0 : 0.03 * span);
  axis_min_ = bars && values_.least >= 0 ? 0.0 : std::floor(least / step_) * step_;
  if (least - axis_min_ > 0.15 * span) axis_min_ = least;
  const double plot_height = m_.plot_bottom - m_.plot_top;
  scale_ = plot_height * 0.97 / (values_.most - axis_min_);
  letterless_scale_ = scale_;
  for (const LetterMark& mark : m_.letters) {
    const double rise = values_.top[static_cast<std::size_t>(mark.position) - 1] - axis_min_;
    const double room = plot_height - kLetterGap - mark.text.height - 1;
    if (rise > 0) scale_ = std::min(scale_, room / rise);
  }
}

void Builder::PlaceTicks() {
  const double axis_max = axis_min_ + (m_.plot_bottom - m_.plot_top) / scale_;
  if ((axis_max - axis_min_) / step_ > 10) step_ = NiceStep(axis_max - axis_min_, 6);
  const int decimals = StepDecimals(step_);
  for (const double v : TickValues(axis_min_, axis_max, step_)) {
    const double y = Y(v);
    m_.ticks.push_back({m_.plot_left - kTickLength, y, m_.plot_left, y});
    TextBlock text = Block(formats::FixedText(v, decimals), sizes_.base, 0, TextAlign::Right);
    text.x = m_.plot_left - kTickLength - 2 - text.width;
    text.y = y - text.height / 2;
    m_.tick_labels.push_back(std::move(text));
  }
  m_.baseline_y = options_.marks == MeanMarks::Bars ? Y(std::max(0.0, axis_min_)) : m_.plot_bottom;
}

// Each condition's letters above its error bar. Where letters are wider than a slot even when
// stacked, every second condition's are lifted over both neighbours' so that none overlap.
void Builder::PlaceLetters() {
  double widest = 0;
  for (LetterMark& mark : m_.letters) {
    const auto i = static_cast<std::size_t>(mark.position) - 1;
    mark.text.x = Centre(mark.position) - mark.text.width / 2;
    mark.text.y = Y(values_.top[i]) - kLetterGap - mark.text.height;
    widest = std::max(widest, mark.text.width);
  }
  if (widest <= slot_ * 0.95) return;
  for (std::size_t i = 1; i < m_.letters.size(); i += 2) {
    double lowest_top = m_.letters[i - 1].text.y;
    if (i + 1 < m_.letters.size()) lowest_top = std::min(lowest_top, m_.letters[i + 1].text.y);
    TextBlock& text = m_.letters[i].text;
    text.y = std::min(text.y, lowest_top - 1 - text.height);
  }
}

bool Builder::LettersAboveThePlot() const {
  for (const LetterMark& mark : m_.letters) {
    if (mark.text.y < m_.plot_top - 1e-9) return true;
  }
  return false;
}

void Builder::PlaceMeans() {
  m_.point_radius = std::min(2.0, 0.3 * slot_);
  for (std::int32_t p = 1; p <= results_.A; ++p) {
    const auto i = static_cast<std::size_t>(p) - 1;
    MeanMark mark;
    mark.position = p;
    mark.condition = results_.AtPosition(p).Cond;
    mark.mean = values_.mean[i];
    mark.low = values_.low[i];
    mark.high = values_.high[i];
    mark.x = Centre(p);
    mark.y = Y(mark.mean);
    mark.y_low = Y(mark.low);
    mark.y_high = Y(mark.high);
    mark.bar_half_width = std::min(0.3 * slot_, 0.5 * kPointsPerCm);
    mark.cap_half_width = std::min(0.2 * slot_, 2.5);
    m_.means.push_back(mark);
  }
}

void Builder::PlaceTexts() {
  for (ConditionLabel& label : m_.labels) {
    // A label wider than its slot (thinned, upright) stays on the page.
    const double x = Centre(label.position) - label.text.width / 2;
    label.text.x = std::clamp(x, 0.5, std::max(0.5, m_.width - 0.5 - label.text.width));
    label.text.y = labels_top_;
  }
  m_.title.x = (m_.width - m_.title.width) / 2;
  m_.title.y = kMargin;
  m_.x_title.x = m_.plot_left + (m_.plot_right - m_.plot_left - m_.x_title.width) / 2;
  m_.y_title.x = kMargin;
  m_.y_title.y = std::max(kMargin, (m_.plot_top + m_.plot_bottom - m_.y_title.height) / 2);
  m_.caption.x = kMargin;
}

void Builder::PlaceSubsets() {
  for (std::size_t k = 0; k < results_.Subsets.size(); ++k) {
    const analysis::Subset& s = results_.Subsets[k];
    SubsetLine line;
    line.first = s.L;
    line.last = s.R;
    line.letters = analysis::SubsetLetters(k);
    line.x0 = Centre(s.L) - 0.4 * slot_;
    line.x1 = Centre(s.R) + 0.4 * slot_;
    line.y = subsets_top_ + (subset_row_[k] + 0.5) * row_pitch_;
    m_.subsets.push_back(line);
  }
}

}  // namespace

FigureModel BuildFigure(const analysis::AnalysisResults& results, const FigureOptions& options) {
  return Builder(results, options).Build();
}

}  // namespace regwfq::figure
