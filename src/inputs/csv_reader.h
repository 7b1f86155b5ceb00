#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace regwfq::analysis {

// One record of a comma-separated file: its fields and the line it starts on (from 1).
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
};

// The text of a spreadsheet's CSV export as UTF-8. A UTF-8 byte-order mark is dropped; bytes
// that are valid UTF-8 are UTF-8 (pure ASCII reads the same either way), any others are
// Shift-JIS (CP932), the default of Japanese spreadsheets. Throws EConvertError naming the
// first line that is neither.
std::string DecodeSpreadsheetText(std::string_view bytes);

// The most cells a record may have: the widest row a spreadsheet holds (16384 columns).
inline constexpr std::size_t kCsvCellLimit = 16384;

// Reads the records of a text one at a time, as ParseCsv describes, so that a large file is
// never held as records; a record with more than kCsvCellLimit cells throws EConvertError.
class CsvCursor {
 public:
  explicit CsvCursor(std::string_view text) : text_(text) {}
  // The next record into `record`; false at the end of the text.
  bool Next(CsvRecord& record);

 private:
  void ReadField(std::string& field);
  void ReadQuoted(std::string& field);
  void SkipLineEnd();
  bool AtLineEnd() const { return text_[i_] == '\r' || text_[i_] == '\n'; }

  std::string_view text_;
  std::size_t i_ = 0;
  int line_ = 1;
};

// Splits the text as RFC 4180 describes: fields separated by ",", records by CR LF, LF or a
// lone CR; a field in double quotes may hold commas, line ends and doubled quotes "". A quote
// inside an unquoted field is kept as it is. Lines are counted physically, so a record's line
// is the one an editor shows. A line end after the last record adds no empty record.
// Throws EConvertError naming the line of a quote that is never closed or is followed by
// anything but a comma or a line end.
std::vector<CsvRecord> ParseCsv(std::string_view text);

}  // namespace regwfq::analysis
