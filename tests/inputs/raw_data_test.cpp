// Reading raw observations from CSV: layouts, encodings, line ends, quoting, and refusals.
#include "inputs/raw_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "inputs/csv_reader.h"
#include "inputs/one_way_anova.h"
#include "common/fakes.h"
#include "formats/errors.h"
#include "formats/number_text.h"

namespace regwfq::analysis::testing {
namespace {

// The groups as "label: n mean", the mean to 21 digits (exact for these small decimals).
std::vector<std::string> Groups(const RawData& data) {
  std::vector<std::string> out;
  for (const RawGroup& g : data.groups) {
    out.push_back(g.label + ": " + std::to_string(g.values.Count()) + " " +
                  formats::RealToTextDigits(GroupMean(g), 21, '.'));
  }
  return out;
}

std::string RefusalOf(const std::string& bytes, std::optional<CsvLayout> layout = std::nullopt) {
  try {
    ParseRawData(bytes, layout);
  } catch (const formats::EConvertError& e) {
    return e.what();
  }
  return "(accepted)";
}

const std::vector<std::string> kAB = {"A: 2 1.5", "B: 2 3.5"};

TEST(RawDataTest, ReadsBothLayoutsInEveryEncodingAndLineEnd) {
  const std::string kSjisLabel = "\x8e\xc0\x8c\xb1";  // 実験 in CP932
  const struct {
    const char* name;
    std::string bytes;
    CsvLayout layout;
    std::vector<std::string> groups;
  } cases[] = {
      {"long, header, CR LF", "group,value\r\nA,1\r\nB,3\r\nA,2\r\nB,4\r\n", CsvLayout::Long, kAB},
      {"long, no header, LF, no last line end", "A,1\nA,2\nB,3\nB,4", CsvLayout::Long, kAB},
      {"long, lone CR", "A,1\rA,2\rB,3\rB,4\r", CsvLayout::Long, kAB},
      {"long, padded cells, blank lines and blanks",
       "g,v,,\r\n\r\n A ,1 ,,\r\n,,,\r\nA,2\r\nB, 3\r\nB,4\r\n\r\n", CsvLayout::Long, kAB},
      {"wide",
       "A,B,C\r\n1,3,5\r\n2,4,6\r\n",
       CsvLayout::Wide,
       {"A: 2 1.5", "B: 2 3.5", "C: 2 5.5"}},
      {"wide, blank cells ignored",
       "A,B,C\n1,,5\n,3,\n2,4,6\n",
       CsvLayout::Wide,
       {"A: 2 1.5", "B: 2 3.5", "C: 2 5.5"}},
      {"UTF-8 with BOM",
       "\xEF\xBB\xBFグループ,値\n実験,1\n実験,2\n対照,3\n対照,4\n",
       CsvLayout::Long,
       {"実験: 2 1.5", "対照: 2 3.5"}},
      {"UTF-8 without BOM",
       "実験,1\n実験,2\n対照,3\n対照,4\n",
       CsvLayout::Long,
       {"実験: 2 1.5", "対照: 2 3.5"}},
      {"CP932",
       kSjisLabel + ",B,C\r\n1,3,5\r\n2,4,6\r\n",
       CsvLayout::Wide,
       {"実験: 2 1.5", "B: 2 3.5", "C: 2 5.5"}},
      {"number forms",
       "A,B,C\n-0.5,1E3,0\n+2.50,1.5e-2,1\n0,-0,2\n",
       CsvLayout::Wide,
       {"A: 3 0.666666666666666666685", "B: 3 333.338333333333333347", "C: 3 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RawData data = ParseRawData(c.bytes);
    EXPECT_EQ(data.layout, c.layout);
    EXPECT_EQ(Groups(data), c.groups);
  }
}

// Two cells per line with every first cell a number: group codes with their scores, or two
// columns of scores? The reader does not guess; it gives both readings, or names both
// refusals. A first cell that is a word settles it.
TEST(RawDataTest, AFileOfBothLayoutsIsNotGuessed) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> long_groups;  // empty: the reading is refused
    std::vector<std::string> wide_groups;
  } cases[] = {
      {"group codes or two columns of scores",
       "Control,Treatment\n1,3\n1,4\n2,5\n2,6\n",
       {"1: 2 3.5", "2: 2 5.5"},
       {"Control: 4 1.5", "Treatment: 4 4.5"}},
      {"no header",
       "1,3\n1,4\n2,5\n2,6\n",
       {"1: 2 3.5", "2: 2 5.5"},
       {"1: 3 1.66666666666666666663", "3: 3 5"}},
      {"codes as statistics packages export them",
       "Treatment,Response\n1,5\n1,6\n2,7\n2,8\n",
       {"1: 2 5.5", "2: 2 7.5"},
       {"Treatment: 4 1.5", "Response: 4 6.5"}},
      {"distinct scores: only the wide reading works",
       "A,B\n1.5,3\n2.5,4\n3.5,5\n",
       {},
       {"A: 3 2.5", "B: 3 4"}},
      {"a shorter first column", "A,B\n1,3\n2,4\n,5\n", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.long_groups.empty() && c.wide_groups.empty()) {
      const std::string message = RefusalOf(c.bytes);
      EXPECT_NE(message.find("neither reading"), std::string::npos) << message;
      EXPECT_NE(message.find(LayoutText(CsvLayout::Long)), std::string::npos) << message;
      EXPECT_NE(message.find(LayoutText(CsvLayout::Wide)), std::string::npos) << message;
      continue;
    }
    try {
      ParseRawData(c.bytes);
      ADD_FAILURE() << "guessed";
    } catch (const EAmbiguousLayout& e) {
      const LayoutReading& long_reading = e.Reading(CsvLayout::Long);
      const LayoutReading& wide_reading = e.Reading(CsvLayout::Wide);
      EXPECT_EQ(long_reading.data ? Groups(*long_reading.data) : std::vector<std::string>{},
                c.long_groups);
      EXPECT_EQ(wide_reading.data ? Groups(*wide_reading.data) : std::vector<std::string>{},
                c.wide_groups);
      EXPECT_EQ(long_reading.data == nullptr, long_reading.refusal.has_value());
      // The message names both readings: their groups, or why one cannot be used.
      const std::string message = e.what();
      EXPECT_NE(message.find(LayoutText(CsvLayout::Long)), std::string::npos) << message;
      EXPECT_NE(message.find(LayoutText(CsvLayout::Wide)), std::string::npos) << message;
      EXPECT_NE(
          message.find("'" + c.wide_groups[0].substr(0, c.wide_groups[0].find(':')) + "' (n = "),
          std::string::npos)
          << message;
    }
    // Either layout, when asked for, is read as it is.
    if (!c.long_groups.empty()) {
      EXPECT_EQ(Groups(ParseRawData(c.bytes, CsvLayout::Long)), c.long_groups);
    }
    EXPECT_EQ(Groups(ParseRawData(c.bytes, CsvLayout::Wide)), c.wide_groups);
  }
}

TEST(RawDataTest, ALayoutAskedForOverridesTheContent) {
  // Words in the first column: long by content, wide when asked (the words are not values).
  const std::string long_file = "g,v\nA,1\nA,2\nB,3\nB,4\n";
  EXPECT_EQ(Groups(ParseRawData(long_file, CsvLayout::Long)), kAB);
  const std::string as_wide = RefusalOf(long_file, CsvLayout::Wide);
  EXPECT_NE(as_wide.find("Line 2, column 1: 'A' is not a number"), std::string::npos) << as_wide;
  // Three columns: wide by content; read long, a line holds more than a label and a value.
  const std::string wide_file = "A,B,C\n1,2,3\n4,5,6\n";
  const std::string as_long = RefusalOf(wide_file, CsvLayout::Long);
  EXPECT_NE(as_long.find("Line 2 has 3 cells"), std::string::npos) << as_long;
  // A numeric header is read as labels when asked.
  EXPECT_EQ(Groups(ParseRawData("10,20\n1,3\n2,4\n", CsvLayout::Wide)),
            (std::vector<std::string>{"10: 2 1.5", "20: 2 3.5"}));
}

TEST(RawDataTest, QuotedFieldsFollowRfc4180) {
  const std::vector<CsvRecord> records =
      ParseCsv("\"a, \"\"x\"\"\",\"1\"\r\n\"two\r\nlines\",\"\",plain\"quote\n\"last\"");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].line, 1);
  EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a, \"x\"", "1"}));
  EXPECT_EQ(records[1].line, 2);
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"two\r\nlines", "", "plain\"quote"}));
  EXPECT_EQ(records[2].line, 4);  // the line break inside the quotes counts
  EXPECT_EQ(records[2].fields, (std::vector<std::string>{"last"}));

  EXPECT_EQ(Groups(ParseRawData("\"a, \"\"x\"\"\",\"1\"\r\n\"a, \"\"x\"\"\",2\r\nB,3\r\nB,4\r\n")),
            (std::vector<std::string>{"a, \"x\": 2 1.5", "B: 2 3.5"}));
}

TEST(RawDataTest, RefusesWithAMessageNamingTheLineOrTheGroup) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> message_parts;
  } cases[] = {
      {"not a number, long",
       "g,v\nA,1\nA,x1\nB,3\nB,4\n",
       {"Line 3, column 2", "'x1' is not a number"}},
      {"not a number, wide", "A,B,C\n1,2,3\n4,5,6,\n7,1.2.3,9\n", {"Line 4, column 2", "'1.2.3'"}},
      {"decimal comma, wide",
       "A,B,C\n\"1,5\",2,3\n",
       {"Line 2, column 1", "'1,5' is not a number (the decimal separator is '.')"}},
      {"decimal comma, two columns",
       "A,B\n\"1,5\",\"2,5\"\n\"3,5\",\"4,5\"\n",
       {"neither reading", "'1,5' is not a number (the decimal separator is '.')"}},
      {"one group", "A,1\nA,2\nA,3\n", {"only one group", "'A'"}},
      {"one group, wide", "A\n1\n2\n", {"only one group", "'A'"}},
      {"no data", "\r\n,,\r\n", {"no groups"}},
      {"a group of one value", "A,1\nA,2\nB,3\nC,4\nC,5\n", {"at least 2 values", "'B' has 1"}},
      {"a labelled column without values", "A,B,C\n1,2,\n3,4,\n", {"'C' has 0"}},
      {"unequal sizes",
       "A,1\nA,2\nB,3\nB,4\nB,5\nC,6\nC,7\n",
       {"differ in size", "'A' 2, 'B' 3, 'C' 2", "same number"}},
      {"unequal sizes, wide", "A,B,C\n1,2,3\n4,,6\n7,8,9\n", {"'A' 3, 'B' 2, 'C' 3"}},
      {"label CP932 cannot hold", "A,1\nA,2\n😀,3\n😀,4\n", {"label '😀' on line 3", "CP932"}},
      {"empty label", "g,v\nA,1\n,2\n", {"Line 3", "label (column 1) is empty"}},
      {"empty value", "g,v\nA,1\nA,\nB,1\nB,2\n", {"Line 3", "value (column 2) is empty"}},
      {"value without a label", "A,,C\n1,2,3\n4,5,6\n", {"Line 2, column 2", "no group label"}},
      {"quote never closed", "A,1\nA,2\n\"B,3\nB,4\n", {"Line 3", "never closed"}},
      {"text after a closing quote", "A,1\n\"A\"x,2\n", {"Line 2", "followed by text"}},
      {"neither UTF-8 nor CP932", "A,1\nA,2\nB\x85\xff,3\n", {"Line 3", "neither UTF-8 nor"}},
      {"BOM but not UTF-8",
       "\xEF\xBB\xBF"
       "A,1\nA\x8e\xc0,2\n",
       {"Line 2", "byte-order mark"}},
      {"exponent out of range",
       "A,B,C\n1,2,3\n3,4e99999,5\n",
       {"Line 3, column 2", "'4e99999'", "4950"}},
      {"too many digits",
       "A,B,C\n1,2,3\n3,4," + std::string(101, '5') + "\n",
       {"Line 3, column 3", "100 digits"}},
      {"not finite", "A,B,C\n1,inf,2\n3,nan,4\n", {"Line 2, column 2", "'inf'"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = RefusalOf(c.bytes);
    for (const std::string& part : c.message_parts) {
      EXPECT_NE(message.find(part), std::string::npos) << message;
    }
  }
}

// A label holds no control character, C0 (line breaks and TAB among them), DEL or C1: it would
// break the data file's lines and the report's, or act on a terminal. Blanks at either end of
// a cell are trimmed, as always.
TEST(RawDataTest, RefusesControlCharactersInLabels) {
  const struct {
    const char* name;
    std::string label;  // inside quotes in the file
    const char* shown;
    const char* position;
  } cases[] = {
      {"line break", "B\nC", "\\x0A", "character 2"},
      {"CR LF", "B\r\nC", "\\x0D", "character 2"},
      {"tab", "B\tC", "\\x09", "character 2"},
      {"NUL", std::string("BC\0D", 4), "\\x00", "character 3"},
      {"escape sequence", "B\x1B]0;title\x07", "\\x1B", "character 2"},
      {"DEL", "B\x7F", "\\x7F", "character 2"},
      {"C1 (NEL) in UTF-8", "実\xC2\x85", "\\xC2\\x85", "character 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = "A,1\nA,2\n\"" + c.label + "\",3\n\"" + c.label + "\",4\n";
    const std::string message = RefusalOf(bytes);
    EXPECT_NE(message.find("on line 3 holds a control character, " + std::string(c.shown) + " at " +
                           c.position),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find_first_of(std::string("\n\r\t\x1B\x07\x7F\0", 8)), std::string::npos)
        << "the message echoes the label escaped";
  }
}

// Messages quote cells as EchoedText does: control bytes escaped, at most 60 characters, so a
// huge line, BEL, ESC[2J or a NUL never reach the terminal or cut the message short.
TEST(RawDataTest, MessagesEchoCellsEscapedAndBounded) {
  const struct {
    const char* name;
    std::string cell;
    const char* echoed;
  } cases[] = {
      {"escape sequences", "x\x1B[2J\x07y", "'x\\x1B[2J\\x07y' is not a number"},
      {"NUL", std::string("x\0y", 3), "'x\\x00y' is not a number"},
      {"a huge cell", std::string(20'000'000, 'a'), "'aaaaaaaaaa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = RefusalOf("A,B,C\n1,2,3\n4,5,\"" + c.cell + "\"\n");
    EXPECT_NE(message.find(c.echoed), std::string::npos) << message.substr(0, 300);
    EXPECT_LT(message.size(), 300u);
  }
}

TEST(RawDataTest, RefusesBeyondItsLimits) {
  std::string wide_line = "A";
  for (std::size_t c = 1; c <= kCsvCellLimit; ++c) wide_line += ",A";
  std::string many_groups;
  for (std::size_t g = 0; g <= kRawGroupLimit; ++g) {
    many_groups.append("g").append(std::to_string(g)).append(",1\n");
  }
  const struct {
    const char* name;
    std::string bytes;
    const char* message_part;
  } cases[] = {
      {"cells in a line", "A,B\n1,2\n" + wide_line + "\n", "Line 3 has more than 16384 cells"},
      {"groups", "g,v\n" + many_groups, "a file may hold at most 16384 groups"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = RefusalOf(c.bytes);
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message.substr(0, 300);
  }
}

// Values of hundreds of different exponents are summed exactly whatever their order (so
// whenever their terms are folded together): A holds ±10^-k for k = 1..300, B 1 ± 10^-k for
// k = 1..99 and 1 for the rest. The means are 0 and 1, SS within is 2·Σ10^-2k over both, within
// 10^-198 of 4/99, so MSWG rounds as 4/(99·1198) does.
TEST(RawDataTest, ManyExponentsSumExactlyInAnyOrder) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int k = 1; k <= 300; ++k) {
    rows.push_back({"A", "1e-" + std::to_string(k)});
    rows.push_back({"A", "-1e-" + std::to_string(k)});
    if (k > 99) {
      rows.insert(rows.end(), 2, {"B", "1"});
      continue;
    }
    const std::string zeros(static_cast<std::size_t>(k - 1), '0');
    rows.push_back({"B", "1." + zeros + "1"});
    rows.push_back({"B", "0." + std::string(static_cast<std::size_t>(k), '9')});
  }
  std::mt19937 shuffle(20);
  for (int round = 0; round < 3; ++round) {
    std::string bytes;
    for (const auto& [label, value] : rows) bytes.append(label).append(",").append(value) += '\n';
    const OneWayAnova a = ComputeOneWayAnova(ParseRawData(bytes));
    EXPECT_EQ(a.per_group, 600);
    EXPECT_EQ(a.means[0], 0.0L);
    EXPECT_EQ(a.means[1], 1.0L);
    EXPECT_EQ(a.ms_within, 4.0L / 118602.0L);
    EXPECT_EQ(a.ss_between, 300.0L);
    EXPECT_EQ(a.f, 8895150.0L);
    std::shuffle(rows.begin() + 1, rows.end(), shuffle);  // A stays the first group
  }
}

// One value of 1e-4950 among many ordinary ones costs no more than they do: its exponent is
// kept apart until the end rather than scaling every value to 10^-4950.
TEST(RawDataTest, ATinyValueAmongManyIsCheap) {
  std::string bytes = "g,v\nA,1e-4950\n";
  for (int i = 1; i < 100'000; ++i)
    bytes += "A," + std::to_string(i % 7) + "\nB," + std::to_string(i % 5) + "\n";
  bytes += "B,3\n";
  const OneWayAnova a = ComputeOneWayAnova(ParseRawData(bytes));
  EXPECT_EQ(a.per_group, 100'000);
  // Σ(i mod 7) for 0 < i < 100000 is 299995; the tiny value is far below the mean's ulp.
  EXPECT_EQ(a.means[0], 299995.0L / 100000.0L);
  EXPECT_EQ(a.means[1], 200003.0L / 100000.0L);
}

TEST(RawDataTest, AMissingFileIsAFileError) {
  TempDir dir;
  try {
    ReadRawData((dir / "none.csv").string());
    FAIL() << "no error";
  } catch (const formats::EInOutError& e) {
    EXPECT_EQ(e.Code(), 2);
  }
}

}  // namespace
}  // namespace regwfq::analysis::testing
