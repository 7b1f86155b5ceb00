// The figure's structure for the golden cases and the edges: what is drawn, where, and that it
// stays on the page and apart.
#include "figure/figure_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "figure/figure_statistics.h"
#include "figure_fixture.h"

namespace regwfq::figure::testing {
namespace {

// Page coordinates are doubles formed from a few operations on the values.
constexpr double kTolerance = 1e-6;

struct Box {
  double left, top, right, bottom;
};
Box BoxOf(const TextBlock& t) { return {t.x, t.y, t.x + t.width, t.y + t.height}; }
bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right - kTolerance && b.left < a.right - kTolerance &&
         a.top < b.bottom - kTolerance && b.top < a.bottom - kTolerance;
}
::testing::AssertionResult OnPage(const FigureModel& m, const Box& b, const std::string& what) {
  if (b.left >= -kTolerance && b.top >= -kTolerance && b.right <= m.width + kTolerance &&
      b.bottom <= m.height + kTolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << what << " [" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom
         << "] is off the " << m.width << " x " << m.height << " page";
}

std::vector<const TextBlock*> AllTexts(const FigureModel& m) {
  std::vector<const TextBlock*> texts = {&m.title, &m.x_title, &m.y_title, &m.caption};
  for (const TextBlock& t : m.tick_labels) texts.push_back(&t);
  for (const LetterMark& l : m.letters) texts.push_back(&l.text);
  for (const ConditionLabel& l : m.labels) texts.push_back(&l.text);
  return texts;
}

// Each mean at its place, with its error bar, on one linear scale.
void CheckMeans(const FigureModel& m, const analysis::AnalysisResults& r,
                const FigureOptions& options) {
  ASSERT_EQ(m.means.size(), static_cast<std::size_t>(r.A));
  const double half = ErrorHalfWidth(r, options.error_bars);
  // One linear map from values to heights, taken from the first error bar.
  const MeanMark& first = m.means.front();
  const double per_unit =
      first.low != first.high ? (first.y_low - first.y_high) / (first.high - first.low) : 0;
  for (std::size_t i = 0; i < m.means.size(); ++i) {
    const MeanMark& mark = m.means[i];
    const std::int32_t p = static_cast<std::int32_t>(i) + 1;
    EXPECT_EQ(mark.position, p);
    EXPECT_EQ(mark.condition, r.AtPosition(p).Cond);
    EXPECT_DOUBLE_EQ(mark.mean, static_cast<double>(r.AtPosition(p).Mean));
    EXPECT_NEAR(mark.high - mark.mean, half, 1e-12 * std::max(1.0, std::abs(mark.mean)));
    EXPECT_NEAR(mark.mean - mark.low, half, 1e-12 * std::max(1.0, std::abs(mark.mean)));
    if (per_unit > 0) {
      EXPECT_NEAR(mark.y_low - mark.y, (mark.mean - mark.low) * per_unit, 1e-6);
      EXPECT_NEAR(first.y - mark.y, (mark.mean - first.mean) * per_unit, 1e-6 * m.height);
    }
    if (i > 0) {
      EXPECT_GT(mark.x, m.means[i - 1].x);
      EXPECT_LE(mark.y, m.means[i - 1].y + kTolerance) << "ascending means rise";
    }
    EXPECT_GE(mark.y_high, m.plot_top - kTolerance);
    EXPECT_LE(mark.y_low, m.plot_bottom + kTolerance);
    EXPECT_TRUE(mark.x > m.plot_left && mark.x < m.plot_right);
  }
}

// Letters: the subsets' names in order, above their own error bar, none over another.
void CheckLetters(const FigureModel& m, const analysis::AnalysisResults& r) {
  ASSERT_EQ(m.letters.size(), static_cast<std::size_t>(r.A));
  for (const LetterMark& l : m.letters) {
    std::string joined;
    for (const std::string& name : l.names) joined += name;
    EXPECT_EQ(joined, r.AtPosition(l.position).Letters) << "position " << l.position;
    const MeanMark& mark = m.means[static_cast<std::size_t>(l.position) - 1];
    EXPECT_LE(l.text.y + l.text.height, std::min(mark.y_high, mark.y) + kTolerance);
    EXPECT_NEAR(l.text.x + l.text.width / 2, mark.x, kTolerance);
    EXPECT_GE(l.text.y, m.plot_top - kTolerance);
    for (const LetterMark& other : m.letters) {
      if (other.position > l.position) {
        EXPECT_FALSE(Overlap(BoxOf(l.text), BoxOf(other.text)))
            << "letters of " << l.position << " and " << other.position;
      }
    }
  }
}

// Subsets: one line each from its first to its last mean, under every label.
void CheckSubsets(const FigureModel& m, const analysis::AnalysisResults& r) {
  ASSERT_EQ(m.subsets.size(), r.Subsets.size());
  double labels_bottom = m.plot_bottom;
  for (const ConditionLabel& l : m.labels)
    labels_bottom = std::max(labels_bottom, l.text.y + l.text.height);
  for (std::size_t k = 0; k < m.subsets.size(); ++k) {
    const SubsetLine& line = m.subsets[k];
    EXPECT_EQ(line.first, r.Subsets[k].L);
    EXPECT_EQ(line.last, r.Subsets[k].R);
    EXPECT_EQ(line.letters, analysis::SubsetLetters(k));
    EXPECT_LT(line.x0, m.means[static_cast<std::size_t>(line.first) - 1].x);
    EXPECT_GT(line.x1, m.means[static_cast<std::size_t>(line.last) - 1].x);
    EXPECT_GT(line.y, labels_bottom);
    EXPECT_TRUE(OnPage(m, {line.x0, line.y, line.x1, line.y}, "subset line"));
    for (std::size_t j = 0; j < k; ++j) {  // lines on one row leave a gap between them
      const SubsetLine& earlier = m.subsets[j];
      if (std::abs(earlier.y - line.y) < kTolerance) {
        EXPECT_LT(earlier.x1, line.x0);
      }
    }
  }
}

// Nothing off the page; the labels never over each other.
void CheckPage(const FigureModel& m) {
  for (const TextBlock* t : AllTexts(m)) EXPECT_TRUE(OnPage(m, BoxOf(*t), t->markup));
  for (std::size_t i = 1; i < m.labels.size(); ++i) {
    EXPECT_FALSE(Overlap(BoxOf(m.labels[i - 1].text), BoxOf(m.labels[i].text)));
    EXPECT_EQ(m.labels[i].position - m.labels[i - 1].position, m.label_step);
  }
  EXPECT_TRUE(OnPage(m, {m.plot_left, m.plot_top, m.plot_right, m.plot_bottom}, "plot"));
}

// What every figure must show of its results, whatever they are.
void CheckStructure(const FigureModel& m, const analysis::AnalysisResults& r,
                    const FigureOptions& options) {
  CheckMeans(m, r, options);
  CheckLetters(m, r);
  CheckSubsets(m, r);
  CheckPage(m);
}

struct GoldenCase {
  const char* name;
  const char* alpha;
};

class GoldenFigureTest : public ::testing::TestWithParam<GoldenCase> {};

// Every combination of marks and error bars, at one and at two columns.
TEST_P(GoldenFigureTest, ShowsEveryMeanLetterAndSubsetOnThePage) {
  const analysis::AnalysisResults results =
      AnalyseDataFile(std::string("golden/") + GetParam().name + ".txt", GetParam().alpha);
  for (const MeanMarks marks : {MeanMarks::Points, MeanMarks::Bars}) {
    for (const ErrorBars bars : {ErrorBars::StandardError, ErrorBars::ConfidenceInterval}) {
      for (const double width : {8.5, 17.5}) {
        FigureOptions options;
        options.marks = marks;
        options.error_bars = bars;
        options.width_cm = width;
        SCOPED_TRACE(::testing::Message()
                     << "bars " << (marks == MeanMarks::Bars) << ", CI "
                     << (bars == ErrorBars::ConfidenceInterval) << ", " << width << " cm");
        const FigureModel model = BuildFigure(results, options);
        EXPECT_NEAR(model.width, width / 2.54 * 72, 1e-9);
        EXPECT_EQ(model.labels.size(), results.Conditions.size());  // few conditions: all
        CheckStructure(model, results, options);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Golden, GoldenFigureTest,
    ::testing::Values(GoldenCase{"howell", "5"}, GoldenCase{"two_conditions", "2.5"},
                      GoldenCase{"three_equal_means", "5"}, GoldenCase{"not_significant", "1"},
                      GoldenCase{"replaced_values", "5"}, GoldenCase{"sig_then_nsigi", "5"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace regwfq::figure::testing
