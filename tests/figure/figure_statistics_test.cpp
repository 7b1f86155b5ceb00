// The numbers around the means: the F test's line, the error bars, the axis steps.
#include "formats/number_text.h"
#include "figure/figure_statistics.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/comma_locale.h"
#include "figure/axis_scale.h"
#include "figure/figure_caption.h"
#include "procedure/p_values.h"

namespace regwfq::figure {
namespace {

// For df1 = 2, P(F > f) = (1 + 2f/df2)^(-df2/2), so the p-values below are known exactly:
// (7/6)^-6 = 0.39657, 1.64767^-6 = 0.04996. 27.325 is Howell's F: the summary's 27.33, which a
// double (27.324999…) would print as 27.32.
TEST(ApaFTestTest, StatisticAndPValueInApaStyle) {
  struct Case {
    Extended f;
    std::int32_t df1, df2;
    const char* expected;
  };
  for (const Case& c : {
           Case{1.0L, 2, 12, "<i>F</i>(2, 12) = 1.00, <i>p</i> = .397"},
           Case{3.886L, 2, 12, "<i>F</i>(2, 12) = 3.89, <i>p</i> = .050"},
           Case{27.325L, 4, 35, "<i>F</i>(4, 35) = 27.33, <i>p</i> &lt; .001"},
           Case{0.0L, 2, 12, "<i>F</i>(2, 12) = 0.00, <i>p</i> &gt; .999"},
           Case{1234567.0L, 1, 10, "<i>F</i>(1, 10) = 1.23e+06, <i>p</i> &lt; .001"},
       }) {
    analysis::FTestResult f;
    f.Statistic = c.f;
    f.Df1 = c.df1;
    f.Df2 = c.df2;
    f.P = analysis::FTestPValue(c.df1, c.df2, c.f);
    EXPECT_EQ(ApaFTestMarkup(f), c.expected);
  }
}

// An F beyond the doubles is still written, with the p-value it has; one whose p-value was not
// formed is written without.
TEST(ApaFTestTest, AHugeStatisticAndOneWithoutAPValue) {
  analysis::FTestResult f;
  f.Statistic = 1e4000L;
  f.Df1 = 2;
  f.Df2 = 12;
  f.P = analysis::FTestPValue(2, 12, f.Statistic);
  EXPECT_EQ(ApaFTestMarkup(f), "<i>F</i>(2, 12) = 1.00e+4000, <i>p</i> &lt; .001");
  f.P = analysis::PValue{};
  EXPECT_EQ(ApaFTestMarkup(f), "<i>F</i>(2, 12) = 1.00e+4000");
}

// t(.975, 35) = 2.030108 (tables of Student's t); SE = sqrt(32 / 8) = 2.
TEST(ErrorBarsTest, StandardErrorAndTheConfidenceIntervalsHalfWidth) {
  analysis::AnalysisResults results;
  results.MSWG = 32;
  results.N = 8;
  results.Nu = 35;
  EXPECT_DOUBLE_EQ(ErrorHalfWidth(results, ErrorBars::StandardError), 2.0);
  EXPECT_NEAR(ErrorHalfWidth(results, ErrorBars::ConfidenceInterval), 2 * 2.030108, 2e-6);
}

// The caption says which error bars with their numbers, and how the letters are read; "α = .05"
// never splits over two lines.
TEST(CaptionTest, SaysWhatTheErrorBarsAreAndHowToReadTheLetters) {
  analysis::AnalysisResults results;
  results.Alpha = 0.05L;
  results.MSWG = 32;
  results.N = 8;
  results.Nu = 35;
  const std::string alpha = "α\u00A0=\u00A0.\u206005";
  for (const bool significant : {true, false}) {
    results.FTest.Significant = significant;
    FigureOptions options;
    const std::string se = CaptionMarkup(results, options, 1, true);
    EXPECT_EQ(se.find("Points: means; error bars: ±1 <i>SE</i>, <i>SE</i> = √(MSWG/<i>N</i>) = 2 "
                      "(<i>N</i> = 8)."),
              0u)
        << se;
    EXPECT_NE(se.find(alpha), std::string::npos) << se;
    EXPECT_EQ(se.find("α"), se.rfind("α")) << "α once: " << se;
    EXPECT_EQ(se.find("not significant") != std::string::npos, !significant) << se;
    options.error_bars = ErrorBars::ConfidenceInterval;
    options.marks = MeanMarks::Bars;
    const std::string ci = CaptionMarkup(results, options, 3, true);
    EXPECT_NE(ci.find("Bars: means; error bars: 95% confidence intervals"), std::string::npos);
    EXPECT_NE(ci.find("= mean ± 4.06,"), std::string::npos) << ci;  // 2.030108 * 2
    EXPECT_NE(ci.find("Every 3rd condition is labelled"), std::string::npos) << ci;
  }
}

TEST(AxisScaleTest, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    double span;
    double step;
    int decimals;
  };
  for (const Case& c : {Case{36, 10, 0}, Case{1, 0.2, 1}, Case{0.9, 0.2, 1}, Case{100, 20, 0},
                        Case{0.0004, 0.0001, 4}, Case{2.4e7, 5e6, 0}}) {
    EXPECT_DOUBLE_EQ(NiceStep(c.span, 5), c.step) << c.span;
    EXPECT_EQ(StepDecimals(c.step), c.decimals) << c.step;
  }
  const std::vector<double> ticks = TickValues(-0.25, 1.05, 0.5);
  EXPECT_EQ(ticks, (std::vector<double>{0.0, 0.5, 1.0}));
}

// Texts in the figure never follow the user's locale.
TEST(AxisScaleTest, NumbersUseAPointUnderACommaLocale) {
  CommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no comma locale installed";
  EXPECT_EQ(formats::FixedText(1234.5, 2), "1234.50");
  EXPECT_EQ(formats::FixedText(-0.001, 2), "0.00");
  EXPECT_EQ(Significant(0.05, 4, true), ".05");
  EXPECT_EQ(Significant(0.8660254, 3), "0.866");
}

}  // namespace
}  // namespace regwfq::figure
