// The exact one-way ANOVA of raw data, against the NIST StRD certified values and exact forms.
#include "inputs/one_way_anova.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "inputs/raw_conditions.h"
#include "common/near.h"
#include "formats/errors.h"
#include "formats/number_text.h"

namespace regwfq::analysis::testing {
namespace {

const std::string kNistDir = std::string(REGWFQ_TEST_DATA_DIR) + "/nist_raw/";

struct Certified {
  std::string name;
  std::int64_t df_between, df_within;
  long double ss_between, ms_between, f, ss_within, ms_within;
};

// certified.txt and the CSV files beside it are written by nist_raw/convert.py from the
// NIST StRD .dat files that python3-scipy ships.
std::vector<Certified> ReadCertified() {
  std::ifstream in(kNistDir + "certified.txt");
  std::vector<Certified> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Certified c;
    std::string sb, mb, f, sw, mw;
    words >> c.name >> c.df_between >> sb >> mb >> f >> c.df_within >> sw >> mw;
    c.ss_between = std::strtold(sb.c_str(), nullptr);
    c.ms_between = std::strtold(mb.c_str(), nullptr);
    c.f = std::strtold(f.c_str(), nullptr);
    c.ss_within = std::strtold(sw.c_str(), nullptr);
    c.ms_within = std::strtold(mw.c_str(), nullptr);
    out.push_back(c);
  }
  return out;
}

// The two-column sets give a treatment code and a response per line, which the wide layout
// fits too: they are read in the layout they are written in.
RawData ReadNist(const std::string& name) {
  const std::string path = kNistDir + name + ".csv";
  try {
    return ReadRawData(path);
  } catch (const EAmbiguousLayout&) {
    return ReadRawData(path, CsvLayout::Long);
  }
}

// The certified values carry 15 significant digits, so an exact computation rounded once
// agrees with them within half a unit of the 15th digit: 5e-15 relative, 1e-14 with margin.
// (The requirement is 12 digits; SmLs07-09 have 13 constant leading digits.)
TEST(OneWayAnovaTest, MatchesEveryNistCertifiedValue) {
  const std::vector<Certified> sets = ReadCertified();
  ASSERT_EQ(sets.size(), 11u);
  for (const Certified& c : sets) {
    SCOPED_TRACE(c.name);
    const RawData data = ReadNist(c.name);
    const OneWayAnova a = ComputeOneWayAnova(data);
    EXPECT_EQ(a.df_between, c.df_between);
    EXPECT_EQ(a.df_within, c.df_within);
    EXPECT_TRUE(NearRel(c.ss_between, a.ss_between, 1e-14L));
    EXPECT_TRUE(NearRel(c.ms_between, a.ms_between, 1e-14L));
    EXPECT_TRUE(NearRel(c.f, a.f, 1e-14L));
    EXPECT_TRUE(NearRel(c.ss_within, a.ss_within, 1e-14L));
    EXPECT_TRUE(NearRel(c.ms_within, a.ms_within, 1e-14L));
    EXPECT_TRUE(NearRel(c.ss_between + c.ss_within, a.ss_total, 1e-14L));

    // The data file's texts read back as the very same Extended values.
    const DataFileContents texts = ConditionsFromAnova(data, a, '.');
    EXPECT_EQ(formats::TextToReal(texts.mswg), a.ms_within) << texts.mswg;
    EXPECT_EQ(texts.n, std::to_string(a.per_group));
    ASSERT_EQ(texts.conditions.size(), data.groups.size());
    for (std::size_t g = 0; g < data.groups.size(); ++g) {
      EXPECT_EQ(texts.conditions[g].label, data.groups[g].label);
      EXPECT_EQ(formats::TextToReal(texts.conditions[g].mean), a.means[g]);
    }
  }
}

// SmLs07: nine groups of 21 around 1000000000000.2 + tau_i; the means are exact decimals.
TEST(OneWayAnovaTest, NistMeansWithThirteenConstantDigits) {
  const OneWayAnova a = ComputeOneWayAnova(ReadNist("SmLs07"));
  ASSERT_EQ(a.means.size(), 9u);
  EXPECT_EQ(a.per_group, 21);
  EXPECT_EQ(a.means[0], 1000000000000.4L);
  EXPECT_EQ(a.means[1], 1000000000000.3L);
  EXPECT_EQ(a.means[2], 1000000000000.5L);
}

// Results that are not binary fractions must be the nearest Extended, as the correctly rounded
// division of two exact Extended integers is.
TEST(OneWayAnovaTest, EveryResultIsTheNearestExtended) {
  // Groups {0, 1, 0} and {1, 2, 2}: means 1/3 and 5/3, grand mean 1; SS between 2 * 3 * (2/3)^2
  // = 8/3, SS within 2/3 + 2/3 = 4/3, df 1 and 4, MS within 1/3, F 8.
  const OneWayAnova a = ComputeOneWayAnova(ParseRawData("A,B\n0,1\n1,2\n0,2\n", CsvLayout::Wide));
  EXPECT_EQ(a.means[0], 1.0L / 3.0L);
  EXPECT_EQ(a.means[1], 5.0L / 3.0L);
  EXPECT_EQ(a.ss_between, 8.0L / 3.0L);
  EXPECT_EQ(a.ss_within, 4.0L / 3.0L);
  EXPECT_EQ(a.ss_total, 4.0L);
  EXPECT_EQ(a.ms_within, 1.0L / 3.0L);
  EXPECT_EQ(a.f, 8.0L);

  // Decimal values with exponents: {0.1, 0.3} and {2E-1, 4e-1}: means 0.2 and 0.3.
  const OneWayAnova b =
      ComputeOneWayAnova(ParseRawData("A,B\n0.1,2E-1\n0.3,4e-1\n", CsvLayout::Wide));
  EXPECT_EQ(b.means[0], 0.2L);
  EXPECT_EQ(b.means[1], 0.3L);
  EXPECT_EQ(b.ss_within, 0.04L);
  EXPECT_EQ(b.ss_between, 0.01L);
  EXPECT_EQ(b.f, 0.5L);

  // Huge and tiny magnitudes in one file: the means are still the nearest Extended.
  const OneWayAnova c =
      ComputeOneWayAnova(ParseRawData("A,B\n1e300,1e-300\n2e300,3e-300\n", CsvLayout::Wide));
  EXPECT_EQ(c.means[0], 1.5e300L);
  EXPECT_EQ(c.means[1], 2e-300L);
}

TEST(OneWayAnovaTest, RefusesWhatHasNoAnalysis) {
  const struct {
    const char* bytes;
    const char* message_part;
  } cases[] = {
      {"A,B,C\n1,2,3\n1,2,3\n", "do not vary within any group"},
      {"A,B\n1e4000,1\n-1e4000,2\n", "too large for 80-bit"},
      // Not 0, but below the normal range: written, they would read as 0 (MSWG 0, F beside
      // SS 0) or with a few digits left.
      {"A,B\n1e-2500,0\n2e-2500,0\n", "sum of squares between groups is too small for 80-bit"},
      {"A,B\n1e-4940,0\n3e-4940,0\n", "too small for 80-bit"},
      {"A,B\n0,1\n1e-2500,1\n", "sum of squares within groups is too small"},
  };
  for (const auto& c : cases) {
    try {
      ComputeOneWayAnova(ParseRawData(c.bytes, CsvLayout::Wide));
      ADD_FAILURE() << c.bytes << ": no error";
    } catch (const formats::EConvertError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace regwfq::analysis::testing
