#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace regwfq::formats {
class ReplacingFile;
}

namespace regwfq::analysis {

struct ConditionTexts {
  std::string label;
  std::string mean;
};

// What the data file holds: the texts of MSWGEdit and NEdit and the condition grid, as typed.
struct DataFileContents {
  std::string mswg;
  std::string n;
  std::vector<ConditionTexts> conditions;
};

// The most conditions a data file holds, as many as a CSV file's groups may be.
inline constexpr std::int32_t kDataFileConditionLimit = 16384;

// Reads and checks the whole file: a count that is not an integer, is below 1 or above
// kDataFileConditionLimit, a label holding a control character, or a file that ends before its
// last condition, throws with a message naming the problem and its line (EInOutError for file
// errors, EConvertError for content, also for a file beyond formats::kInputFileLimit).
DataFileContents ReadDataFile(const std::string& path);

// Writes TrimBlanks of every text, CR LF, CP932, the numbers' full-width forms as ASCII
// (formats::AsciiNumberText), into a temporary file in the same folder and
// renames it over `path` only once complete, so a failure never destroys an existing file.
// Refuses first, with EConvertError and nothing written, more than kDataFileConditionLimit
// conditions and a text holding a control character, which would break the file's lines.
void WriteDataFile(const std::string& path, const DataFileContents& contents);

// The same lines into `file`, which the caller puts in place, with the other files of its run.
void WriteDataFile(formats::ReplacingFile& file, const DataFileContents& contents);

}  // namespace regwfq::analysis
