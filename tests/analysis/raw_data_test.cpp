// Reading raw observations from CSV: layouts, encodings, line ends, quoting, and refusals.
#include "analysis/raw_data.h"

#include <gtest/gtest.h>

#include "analysis/csv_reader.h"
#include "fakes.h"
#include "formats/errors.h"

namespace regwfq::analysis::testing {
namespace {

// The groups as "label:value value ...", values as their exact decimal forms.
std::vector<std::string> Groups(const RawData& data) {
  // Each value prints as sign, digits and power of ten, so 1.5 shows as 15e-1 and 1E3 as 1e3. An
  // empty digit string prints as 0.
  std::vector<std::string> out;
  for (const RawGroup& g : data.groups) {
    std::string s = g.label + ":";
    for (const DecimalValue& v : g.values) {
      s += std::string(" ") + (v.negative ? "-" : "") + (v.digits.empty() ? "0" : v.digits) + "e" +
           std::to_string(v.exponent);
    }
    out.push_back(s);
  }
  return out;
}

// Gives the EConvertError message, or "(accepted)". That text holds none of the expected parts, so
// an input that parses fails every check. Other exceptions escape and fail the test.
std::string RefusalOf(const std::string& bytes) {
  try {
    ParseRawData(bytes);
  } catch (const formats::EConvertError& e) {
    return e.what();
  }
  return "(accepted)";
}

// Values collect per label in the order of their rows, so the interleaved rows A,1 B,3 A,2 B,4
// still give these two groups.
const std::vector<std::string> kAB = {"A: 1e0 2e0", "B: 3e0 4e0"};

TEST(RawDataTest, ReadsBothLayoutsInEveryEncodingAndLineEnd) {
  const std::string kSjisLabel = "\x8e\xc0\x8c\xb1";  // 実験 in CP932
  // The cases show that a header row is optional, that blank lines and empty trailing or blank
  // cells are dropped, and that cells are trimmed. A numeric first column with repeated values
  // still reads as long, while columns of distinct numbers read as wide.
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
      {"long, numeric labels repeat",
       "Treatment,Response\n1,5\n1,6\n2,7\n2,8\n",
       CsvLayout::Long,
       {"1: 5e0 6e0", "2: 7e0 8e0"}},
      {"wide", "A,B\r\n1,3\r\n2,4\r\n", CsvLayout::Wide, kAB},
      {"wide, two columns of distinct numbers",
       "A,B\n1.5,3\n2.5,4\n3.5,5\n",
       CsvLayout::Wide,
       {"A: 15e-1 25e-1 35e-1", "B: 3e0 4e0 5e0"}},
      {"wide, blank cells ignored",
       "A,B,C\n1,,5\n,3,\n2,4,6\n",
       CsvLayout::Wide,
       {"A: 1e0 2e0", "B: 3e0 4e0", "C: 5e0 6e0"}},
      {"UTF-8 with BOM",
       "\xEF\xBB\xBFグループ,値\n実験,1\n実験,2\n対照,3\n対照,4\n",
       CsvLayout::Long,
       {"実験: 1e0 2e0", "対照: 3e0 4e0"}},
      {"UTF-8 without BOM",
       "実験,1\n実験,2\n対照,3\n対照,4\n",
       CsvLayout::Long,
       {"実験: 1e0 2e0", "対照: 3e0 4e0"}},
      {"CP932",
       kSjisLabel + ",B\r\n1,3\r\n2,4\r\n",
       CsvLayout::Wide,
       {"実験: 1e0 2e0", "B: 3e0 4e0"}},
      {"number forms",
       "A,B\n-0.5,1E3\n+2.50,1.5e-2\n0,-0\n",
       CsvLayout::Wide,
       {"A: -5e-1 25e-1 0e0", "B: 1e3 15e-3 0e0"}},
  };
  // SCOPED_TRACE names the case in any failure, and both the chosen layout and the groups are
  // checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A refusal here throws out of the loop and fails the whole test, skipping the cases after it.
    const RawData data = ParseRawData(c.bytes);
    EXPECT_EQ(data.layout, c.layout);
    EXPECT_EQ(Groups(data), c.groups);
  }
}

// Quoted fields may hold commas, doubled quotes and line breaks, while a quote inside an unquoted
// field is kept as text.
TEST(RawDataTest, QuotedFieldsFollowRfc4180) {
  const std::vector<CsvRecord> records =
      ParseCsv("\"a, \"\"x\"\"\",\"1\"\r\n\"two\r\nlines\",\"\",plain\"quote\n\"last\"");
  ASSERT_EQ(records.size(), 3u);
  // Line numbers are those of each record's first physical line.
  EXPECT_EQ(records[0].line, 1);
  EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a, \"x\"", "1"}));
  EXPECT_EQ(records[1].line, 2);
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"two\r\nlines", "", "plain\"quote"}));
  EXPECT_EQ(records[2].line, 4);  // the line break inside the quotes counts
  EXPECT_EQ(records[2].fields, (std::vector<std::string>{"last"}));

  // A quoted label with a comma and doubled quotes groups like any plain label.
  EXPECT_EQ(Groups(ParseRawData("\"a, \"\"x\"\"\",\"1\"\r\n\"a, \"\"x\"\"\",2\r\nB,3\r\nB,4\r\n")),
            (std::vector<std::string>{"a, \"x\": 1e0 2e0", "B: 3e0 4e0"}));
}

TEST(RawDataTest, RefusesWithAMessageNamingTheLineOrTheGroup) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> message_parts;
  } cases[] = {
      {"not a number, long", "g,v\nA,1\nA,x1\nB,3\nB,4\n", {"Line 3, column 2", "'x1'"}},
      {"not a number, wide", "A,B,C\n1,2,3\n4,5,6,\n7,1.2.3,9\n", {"Line 4, column 2", "'1.2.3'"}},
      {"decimal comma", "A,B,C\n\"1,5\",2,3\n", {"Line 2, column 1", "'1,5'"}},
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
      {"label with a line break", "A,1\nA,2\n\"B\nC\",3\n\"B\nC\",4\n", {"line 3", "line break"}},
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
      {"exponent out of range", "A,B\n1,2\n3,4e99999\n", {"Line 3, column 2", "'4e99999'"}},
      {"not finite", "A,B\n1,inf\n3,nan\n", {"Line 2, column 2", "'inf'"}},
  };
  // Each part need only appear somewhere in the message, so the wording around it may change
  // without failing these cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = RefusalOf(c.bytes);
    for (const std::string& part : c.message_parts) {
      EXPECT_NE(message.find(part), std::string::npos) << message;
    }
  }
}

// A missing file raises EInOutError with code 2, not a conversion error.
TEST(RawDataTest, AMissingFileIsAFileError) {
  TempDir dir;
  try {
    ReadRawData((dir / "none.csv").string());
    // Reached only if ReadRawData returns without throwing.
    FAIL() << "no error";
  } catch (const formats::EInOutError& e) {
    EXPECT_EQ(e.Code(), 2);
  }
}

}  // namespace
}  // namespace regwfq::analysis::testing
