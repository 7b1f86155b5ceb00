// Any bytes as a spreadsheet's CSV export: decoding and splitting either succeed or refuse with
// EConvertError. What they accept must survive being written back (every field quoted) and read
// again, and every cell read as a value must read back the same from its own exact form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cp932.h"
#include "formats/errors.h"
#include "inputs/csv_reader.h"
#include "inputs/decimal_value.h"

namespace {

using regwfq::analysis::CsvRecord;

// Doubles each inner quote and wraps the field, so a"b becomes "a""b".
std::string Quoted(const std::string& field) {
  std::string out = "\"";
  for (const char c : field) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Every field is quoted and each record ends in CRLF, so commas, quotes and line breaks inside a
// field must all come back unchanged from ParseCsv.
std::string Written(const std::vector<CsvRecord>& records) {
  std::string text;
  for (const CsvRecord& record : records) {
    for (std::size_t f = 0; f < record.fields.size(); ++f) {
      if (f > 0) text += ',';
      text += Quoted(record.fields[f]);
    }
    text += "\r\n";
  }
  return text;
}

// A cell that fails to parse must still get a non-empty fault text; one that parses must look like
// a number, keep at most kDecimalDigitLimit digits, have no zero at either end of its digits, and
// read back the same from sign, digits and exponent.
void CheckValue(const std::string& cell) {
  using namespace regwfq::analysis;
  DecimalFault fault = DecimalFault::NotANumber;
  const auto value = ParseDecimal(cell, &fault);
  if (!value) {
    if (DecimalFaultText(cell, fault).empty()) std::abort();
    return;
  }
  if (!LooksLikeNumber(cell)) std::abort();
  if (value->digits.size() > kDecimalDigitLimit) std::abort();
  if (!value->digits.empty() && (value->digits.front() == '0' || value->digits.back() == '0')) {
    std::abort();
  }
  // For example, negative with digits "15" and exponent -3 gives "-15e-3"; empty digits are
  // written as "0".
  const std::string exact = std::string(value->negative ? "-" : "") +
                            (value->digits.empty() ? "0" : value->digits) + "e" +
                            std::to_string(value->exponent);
  const auto again = ParseDecimal(exact);
  if (!again || again->negative != value->negative || again->digits != value->digits ||
      again->exponent != value->exponent) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace regwfq;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<CsvRecord> records;
  try {
    const std::string text = analysis::DecodeSpreadsheetText(bytes);
    // Whatever the input bytes, accepted decoder output must be valid UTF-8.
    if (!formats::IsValidUtf8(text)) std::abort();
    records = analysis::ParseCsv(text);
  } catch (const formats::EConvertError&) {
    return 0;
  }
  int line = 0;
  for (const CsvRecord& record : records) {
    // Line numbers start above 0 and strictly increase, and no record is empty.
    if (record.line <= line || record.fields.empty()) std::abort();
    if (record.fields.size() > analysis::kCsvCellLimit) std::abort();
    line = record.line;
    for (const std::string& cell : record.fields) CheckValue(cell);
  }
  // Not caught here: an EConvertError on text this run wrote itself ends the run.
  const std::vector<CsvRecord> again = analysis::ParseCsv(Written(records));
  if (again.size() != records.size()) std::abort();
  for (std::size_t r = 0; r < records.size(); ++r) {
    if (again[r].fields != records[r].fields) std::abort();
  }
  return 0;
}
