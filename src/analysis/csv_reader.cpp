/*
 * Turns a spreadsheet's bytes into UTF-8 text and then into records of fields.
 * DecodeSpreadsheetText drops a UTF-8 byte-order mark and keeps text that is already valid UTF-8.
 * Otherwise it converts line by line, requiring UTF-8 after a mark and CP932 without one, so an
 * error names its line. ParseCsv then splits the text into records, each tagged with the line it
 * starts on. Quoted fields may hold commas, doubled quotes and line ends.
 */
#include "analysis/csv_reader.h"

#include "formats/cp932.h"
#include "formats/errors.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string LineText(int line) { return "Line " + formats::IntegerToText(line); }

}  // namespace

std::string DecodeSpreadsheetText(std::string_view bytes) {
  const bool bom = bytes.starts_with(kUtf8Bom);
  if (bom) bytes.remove_prefix(kUtf8Bom.size());
  if (formats::IsValidUtf8(bytes)) return std::string(bytes);
  // Line by line, so the message can say where the bad bytes are. CR and LF never occur inside
  // a CP932 double-byte character, so splitting at them first is safe.
  std::string text;
  int line = 1;
  // begin may equal bytes.size(), so the last line is still handled when it is empty after a
  // trailing line end; the break below ends the loop.
  for (std::size_t begin = 0; begin <= bytes.size(); ++line) {
    std::size_t end = bytes.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view part = bytes.substr(begin, end - begin);
    if (bom) {
      if (!formats::IsValidUtf8(part)) {
        throw formats::EConvertError(LineText(line) +
                                     " is not valid UTF-8, although the file starts with a "
                                     "UTF-8 byte-order mark");
      }
      text.append(part);
    } else {
      try {
        text += formats::Cp932ToUtf8(part);
      } catch (const formats::EConvertError& e) {
        throw formats::EConvertError(LineText(line) +
                                     " is neither UTF-8 nor Shift-JIS (CP932): " + e.what());
      }
    }
    if (end == bytes.size()) break;
    std::size_t next = end + 1;
    // A CR LF pair counts as one line end, and the line-end bytes are copied as they are, so the
    // decoded text keeps the file's line ends.
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    text.append(bytes.substr(end, next - end));
    begin = next;
  }
  return text;
}

std::vector<CsvRecord> ParseCsv(std::string_view text) {
  std::vector<CsvRecord> records;
  int line = 1;
  std::size_t i = 0;
  const std::size_t len = text.size();
  // Moves past a line end at i (CR LF, LF or CR) and counts it.
  const auto skip_line_end = [&] {
    if (text[i] == '\r' && i + 1 < len && text[i + 1] == '\n') ++i;
    ++i;
    ++line;
  };
  const auto at_line_end = [&] { return text[i] == '\r' || text[i] == '\n'; };
  while (i < len) {
    CsvRecord record;
    record.line = line;
    for (;;) {  // one field per pass
      std::string field;
      if (i < len && text[i] == '"') {
        // Kept for the message, since line advances as quoted line ends are passed.
        const int opened_on = line;
        ++i;
        for (;;) {
          if (i >= len) {
            throw formats::EConvertError(LineText(opened_on) +
                                         ": a quoted field is never closed with '\"'");
          }
          if (text[i] == '"') {
            if (i + 1 < len && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // A line end inside quotes stays in the field as written and still advances the count,
          // so later records report their true lines.
          if (at_line_end()) {
            const std::size_t from = i;
            skip_line_end();
            field.append(text.substr(from, i - from));
          } else {
            field += text[i++];
          }
        }
        // After the closing quote only a comma, a line end or the end of text may follow: "a"b
        // throws.
        if (i < len && text[i] != ',' && !at_line_end()) {
          throw formats::EConvertError(LineText(line) +
                                       ": a quoted field is followed by text before the next ','");
        }
      } else {
        while (i < len && text[i] != ',' && !at_line_end()) field += text[i++];
      }
      record.fields.push_back(std::move(field));
      if (i < len && text[i] == ',') {
        ++i;
        continue;
      }
      // A trailing line end adds no empty record, because the outer loop stops at the end of text.
      // A blank line in the middle gives a record of one empty field.
      if (i < len) skip_line_end();
      break;
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace regwfq::analysis
