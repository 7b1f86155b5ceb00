// Loading a file of either kind, told apart by content, into the data file's texts.
#include "inputs/raw_conditions.h"

#include <gtest/gtest.h>

#include "common/fakes.h"
#include "formats/errors.h"

namespace regwfq::analysis::testing {
namespace {

TEST(RawConditionsTest, TellsTheKindsApartByContent) {
  const struct {
    const char* name;
    std::string bytes;
    bool data_file;
  } cases[] = {
      {"data file", "32\r\n8\r\n2\r\nA\r\n1\r\nB\r\n2\r\n", true},
      {"data file, start-up texts", "?????\r\n???\r\n2\r\n\r\n\r\n\r\n\r\n", true},
      {"data file, MSWG with a decimal comma", "2,5\r\n8\r\n2\r\nA\r\n1,5\r\nB\r\n2\r\n", true},
      {"data file with a bad count", "32\n8\nzwei\nA\n1\n", true},
      {"data file cut short", "32\n8\n", true},
      {"long CSV with header", "group,value\r\nA,1\r\nA,2\r\n", false},
      {"long CSV, numeric labels", "1,5\n1,6\n2,7\n2,8\n", false},
      {"wide CSV",
       "\xEF\xBB\xBF"
       "A,B,C\n1,2,3\n4,5,6\n",
       false},
      {"CSV with lone CR", "A,1\rA,2\rB,3\rB,4\r", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDataFileContent(c.bytes), c.data_file) << c.name;
  }
}

TEST(RawConditionsTest, ReadsEitherKindWhateverItsName) {
  TempDir dir;
  // A data file named .csv is still a data file, its texts as they are.
  WriteBytes(dir / "stored.csv", "2.5\r\n10\r\n2\r\nA\r\n3.1\r\nB\r\n4.2\r\n");
  const ConditionsFile stored_file = ReadConditionsFile((dir / "stored.csv").string(), ',');
  EXPECT_FALSE(stored_file.layout);
  EXPECT_TRUE(stored_file.groups.empty());
  const DataFileContents& stored = stored_file.contents;
  EXPECT_EQ(stored.mswg, "2.5");
  EXPECT_EQ(stored.n, "10");
  ASSERT_EQ(stored.conditions.size(), 2u);
  EXPECT_EQ(stored.conditions[1].mean, "4.2");

  // Raw data: MSWG and the means with 21 digits and the separator asked for, N as an integer.
  // A = {1, 2, 2}, B = {4, 5, 6}: means 5/3 and 5, SS within 2/3 + 2, MSWG 2/3.
  WriteBytes(dir / "raw.txt", "条件,値\r\nA,1\r\nB,4\r\nA,2\r\nB,5\r\nA,2\r\nB,6\r\n");
  const ConditionsFile raw_file = ReadConditionsFile((dir / "raw.txt").string(), ',');
  EXPECT_EQ(raw_file.layout, CsvLayout::Long);
  ASSERT_EQ(raw_file.groups.size(), 2u);
  EXPECT_EQ(raw_file.groups[0].label, "A");
  EXPECT_EQ(raw_file.groups[0].n, 3);
  EXPECT_EQ(raw_file.groups[0].mean, 5.0L / 3.0L);
  EXPECT_EQ(raw_file.groups[1].mean, 5.0L);
  const DataFileContents& raw = raw_file.contents;
  EXPECT_EQ(raw.mswg, "0,666666666666666666685");
  EXPECT_EQ(raw.n, "3");
  ASSERT_EQ(raw.conditions.size(), 2u);
  EXPECT_EQ(raw.conditions[0].label, "A");
  EXPECT_EQ(raw.conditions[0].mean, "1,66666666666666666663");
  EXPECT_EQ(raw.conditions[1].label, "B");
  EXPECT_EQ(raw.conditions[1].mean, "5");
}

// A file that fits both layouts is read only in the layout asked for.
TEST(RawConditionsTest, AFileOfBothLayoutsNeedsOne) {
  TempDir dir;
  WriteBytes(dir / "both.csv", "Control,Treatment\r\n1,3\r\n1,4\r\n2,5\r\n2,6\r\n");
  const std::string path = (dir / "both.csv").string();
  EXPECT_THROW(ReadConditionsFile(path, '.'), EAmbiguousLayout);
  const ConditionsFile wide = ReadConditionsFile(path, '.', CsvLayout::Wide);
  ASSERT_EQ(wide.contents.conditions.size(), 2u);
  EXPECT_EQ(wide.contents.conditions[0].label, "Control");
  EXPECT_EQ(wide.contents.n, "4");
  const ConditionsFile long_file = ReadConditionsFile(path, '.', CsvLayout::Long);
  ASSERT_EQ(long_file.contents.conditions.size(), 2u);
  EXPECT_EQ(long_file.contents.conditions[1].label, "2");
  EXPECT_EQ(long_file.contents.n, "2");
}

TEST(RawConditionsTest, ARefusedRawFileThrowsTheReadersMessage) {
  TempDir dir;
  WriteBytes(dir / "raw.csv", "A,1\nA,2\nB,3\n");
  try {
    ReadConditionsFile((dir / "raw.csv").string(), '.');
    FAIL() << "no error";
  } catch (const formats::EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("'B' has 1"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace regwfq::analysis::testing
