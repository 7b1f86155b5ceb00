// The figure where results are awkward to draw: many conditions, long and Japanese labels, one
// subset, means that cannot be drawn, sizes too small.
#include <gtest/gtest.h>

#include <cmath>

#include "figure/figure_model.h"
#include "figure/figure_statistics.h"
#include "figure_fixture.h"

namespace regwfq::figure::testing {
namespace {

using Conditions = std::vector<std::pair<std::string, std::string>>;

// 100 conditions 0.35 apart with N = 10 and MSWG 4: with q fixed at 3 about 5 neighbours share
// a subset, so there are about 95 subsets, and names from "aa" on.
analysis::AnalysisResults HundredConditions() {
  Conditions conditions;
  for (int i = 1; i <= 100; ++i) {
    conditions.emplace_back("Cond " + std::to_string(i), formats::RealToText(10 + 0.35L * i, 6));
  }
  return AnalyseWithCriticals(conditions, "4", "10", 2.0L, 3.0L);
}

bool Within(const FigureModel& m, const TextBlock& t) {
  return t.x >= 0 && t.y >= 0 && t.x + t.width <= m.width + 1e-9 &&
         t.y + t.height <= m.height + 1e-9;
}

TEST(FigureEdgesTest, AHundredConditionsGetUprightThinnedLabelsAndLettersApart) {
  const analysis::AnalysisResults results = HundredConditions();
  ASSERT_GT(results.Subsets.size(), 26u);  // two-letter names occur
  for (const double width : {0.0, 8.5}) {  // 0: the default, two columns beyond 20
    FigureOptions options;
    options.width_cm = width;
    const FigureModel m = BuildFigure(results, options);
    SCOPED_TRACE(m.width);
    EXPECT_EQ(m.means.size(), 100u);
    EXPECT_EQ(m.subsets.size(), results.Subsets.size());
    EXPECT_TRUE(m.labels_rotated);
    ASSERT_EQ(m.letters.size(), 100u);       // stacked, not left out
    for (const LetterMark& l : m.letters) {  // the stacks' boxes are what pango draws
      TextBlock drawn = l.text;
      Measure(drawn);
      EXPECT_TRUE(l.stacked);
      EXPECT_NEAR(drawn.width, l.text.width, 1e-6) << l.text.markup;
      EXPECT_NEAR(drawn.height, l.text.height, 1e-6) << l.text.markup;
    }
    // Thinned labels say so in the caption, and every shown label is on the page whole.
    EXPECT_EQ(m.labels.size(), static_cast<std::size_t>((100 + m.label_step - 1) / m.label_step));
    EXPECT_EQ(m.label_step > 1,
              m.caption.markup.find("condition is labelled") != std::string::npos);
    for (const ConditionLabel& label : m.labels) EXPECT_TRUE(Within(m, label.text));
    for (std::size_t i = 1; i < m.letters.size(); ++i) {
      const TextBlock& a = m.letters[i - 1].text;
      const TextBlock& b = m.letters[i].text;
      const bool apart = a.x + a.width <= b.x + 1e-9 || a.y + a.height <= b.y + 1e-9 ||
                         b.y + b.height <= a.y + 1e-9;
      EXPECT_TRUE(apart) << "letters of positions " << i << " and " << i + 1;
      EXPECT_TRUE(Within(m, b));
    }
  }
  EXPECT_NEAR(BuildFigure(results, {}).width, 17.5 / 2.54 * 72, 1e-9);
}

// Hundreds of conditions, each in dozens of subsets: stacks of letters taller than a plot would
// leave the means no room. The means are not lettered, the caption says so, and the lines and
// the means' scale are as without letters.
TEST(FigureEdgesTest, LettersTooManyToStackAreLeftOutAndTheCaptionSaysSo) {
  const analysis::AnalysisResults results = SlidingSubsets(400, 120, 150);
  const FigureModel m = BuildFigure(results, {});
  EXPECT_TRUE(m.letters.empty());
  EXPECT_NE(m.caption.markup.find("the 120 subsets are too many to letter the means"),
            std::string::npos)
      << m.caption.markup;
  EXPECT_EQ(m.caption.markup.find("sharing a letter"), std::string::npos);
  EXPECT_EQ(m.subsets.size(), 120u);
  EXPECT_LE(m.plot_bottom - m.plot_top, 0.5 * m.width + 1e-6);  // as if there were no letters
  // The highest error bar reaches the plot's top, as it would with no letters at all.
  EXPECT_LT(m.means.back().y_high - m.plot_top, 0.05 * (m.plot_bottom - m.plot_top));
}

// Lines of overlapping subsets that would make a page taller than any size accepted: refused
// with the reason rather than drawn on a page no program can place.
TEST(FigureEdgesTest, APageTallerThanTheLargestSizeIsRefused) {
  try {
    BuildFigure(SlidingSubsets(1500, 750, 750), {});
    ADD_FAILURE() << "drawn";
  } catch (const FigureError& e) {
    EXPECT_NE(std::string(e.what()).find("The figure of 750 subsets would be "), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("cm tall, more than 100 cm"), std::string::npos);
  }
}

TEST(FigureEdgesTest, JapaneseLabelsFindAFontAndMarkupIsShownAsTyped) {
  const Conditions conditions = {
      {"対照群", "5.25"}, {"薬Ａ", "3"}, {"ｶﾅ", "1.5"}, {"<b>&amp;", "7"}};
  const FigureModel m = BuildFigure(AnalyseWithCriticals(conditions, "2", "6", 2.0L, 3.0L), {});
  ASSERT_EQ(m.labels.size(), 4u);
  for (const ConditionLabel& label : m.labels)
    EXPECT_EQ(MissingGlyphs(label.text), 0) << label.text.markup;
  EXPECT_EQ(m.labels[3].text.markup, "&lt;b&gt;&amp;amp;");  // position 4: mean 7
}

// Labels a little wider than their slots wrap between words and keep apart by a tenth of a slot,
// so that "中用量 (10" and "高用量" never read as one.
TEST(FigureEdgesTest, LevelLabelsWrapWithinTheirSlotsAndKeepApart) {
  const Conditions conditions = {{"プラセボ", "10.1"},
                                 {"低用量 (5 mg)", "11"},
                                 {"中用量 (10 mg)", "12.7"},
                                 {"高用量 (20 mg)", "14.9"},
                                 {"併用療法", "15.3"}};
  const FigureModel m = BuildFigure(AnalyseWithCriticals(conditions, "6", "12", 3.0L, 3.0L), {});
  ASSERT_FALSE(m.labels_rotated);
  ASSERT_EQ(m.labels.size(), 5u);
  EXPECT_EQ(m.labels[2].text.lines, 2);
  const double slot = m.means[1].x - m.means[0].x;
  for (std::size_t i = 1; i < m.labels.size(); ++i) {
    const TextBlock& left = m.labels[i - 1].text;
    EXPECT_GE(m.labels[i].text.x - (left.x + left.width), 0.1 * slot) << i;
  }
}

// A label too long for its slot is turned upright and wrapped, never cut: its lines hold all of it.
TEST(FigureEdgesTest, LongLabelsAreTurnedAndWrappedWhole) {
  const std::string long_word(80, 'W');
  const std::string sentence =
      "A very long condition name with many words in it, longer than any slot";
  const Conditions conditions = {{long_word, "1"}, {sentence, "2"}, {"C", "9"}};
  const FigureModel m = BuildFigure(AnalyseWithCriticals(conditions, "1", "5", 2.0L, 3.0L), {});
  EXPECT_TRUE(m.labels_rotated);
  ASSERT_EQ(m.labels.size(), 3u);
  EXPECT_GT(m.labels[0].text.lines, 1);
  for (const ConditionLabel& label : m.labels) EXPECT_TRUE(Within(m, label.text));
  EXPECT_EQ(m.labels[0].text.markup, long_word);
}

TEST(FigureEdgesTest, ANonSignificantFShowsOneSubsetUnderAllAndSaysSo) {
  const Conditions conditions = {{"A", "10"}, {"B", "11"}, {"C", "10.5"}};
  const analysis::AnalysisResults results =
      AnalyseWithCriticals(conditions, "25", "5", 100.0L, 3.0L);
  ASSERT_FALSE(results.FTest.Significant);
  const FigureModel m = BuildFigure(results, {});
  ASSERT_EQ(m.subsets.size(), 1u);
  EXPECT_EQ(m.subsets[0].first, 1);
  EXPECT_EQ(m.subsets[0].last, 3);
  for (const LetterMark& l : m.letters) EXPECT_EQ(l.names, std::vector<std::string>{"a"});
  EXPECT_NE(m.caption.markup.find("not significant"), std::string::npos);
}

// Bars start at 0: below it for a negative mean, and the axis holds 0.
TEST(FigureEdgesTest, BarsOfNegativeMeansHangFromZero) {
  const Conditions conditions = {{"A", "-5"}, {"B", "-1"}, {"C", "3"}};
  FigureOptions options;
  options.marks = MeanMarks::Bars;
  const FigureModel m =
      BuildFigure(AnalyseWithCriticals(conditions, "1", "5", 2.0L, 3.0L), options);
  EXPECT_GT(m.baseline_y, m.plot_top);
  EXPECT_LT(m.baseline_y, m.plot_bottom);
  EXPECT_GT(m.means[0].y, m.baseline_y);  // -5 below the line
  EXPECT_LT(m.means[2].y, m.baseline_y);  // 3 above it
}

TEST(FigureEdgesTest, EqualMeansWithoutErrorStillGetAnAxis) {
  analysis::AnalysisResults results =
      AnalyseWithCriticals({{"A", "4"}, {"B", "4"}}, "1", "5", 2.0L, 3.0L);
  results.MSWG = 0;  // the analysis refuses it; the figure must not divide by the span
  const FigureModel m = BuildFigure(results, {});
  EXPECT_GE(m.ticks.size(), 2u);
  for (const MeanMark& mark : m.means) {
    EXPECT_TRUE(std::isfinite(mark.y));
    EXPECT_GT(mark.y, m.plot_top);
    EXPECT_LT(mark.y, m.plot_bottom);
  }
}

TEST(FigureEdgesTest, WhatCannotBeDrawnIsRefusedWithTheReason) {
  const analysis::AnalysisResults results =
      AnalyseWithCriticals({{"A", "1"}, {"B", "2"}}, "1", "5", 2.0L, 3.0L);
  struct Case {
    double width, height;
    const char* says;
  };
  for (const Case& c : {Case{4.9, 0, "from 5 to 100 cm"}, Case{101, 0, "from 5 to 100 cm"},
                        Case{8.5, 5, "too little room"}}) {
    FigureOptions options;
    options.width_cm = c.width;
    options.height_cm = c.height;
    try {
      BuildFigure(results, options);
      ADD_FAILURE() << c.width << " x " << c.height << " was drawn";
    } catch (const FigureError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  analysis::AnalysisResults huge = results;
  huge.Conditions[1].Mean = 1e4000L;  // beyond a double
  EXPECT_THROW(BuildFigure(huge, {}), FigureError);
}

// A height given is the page's height; the plot takes what the texts leave.
TEST(FigureEdgesTest, AGivenHeightIsThePagesHeight) {
  const analysis::AnalysisResults results =
      AnalyseWithCriticals({{"A", "1"}, {"B", "2"}}, "1", "5", 2.0L, 3.0L);
  FigureOptions options;
  options.width_cm = 17.5;
  options.height_cm = 12;
  const FigureModel m = BuildFigure(results, options);
  EXPECT_NEAR(m.height, 12 / 2.54 * 72, 1e-9);
  EXPECT_LE(m.caption.y + m.caption.height, m.height);
}

}  // namespace
}  // namespace regwfq::figure::testing
