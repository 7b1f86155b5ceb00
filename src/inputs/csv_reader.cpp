/*
 * Turns the bytes of a spreadsheet export into UTF-8 text, then splits that text into CSV records.
 * DecodeSpreadsheetText keeps valid UTF-8 whole and drops a leading byte-order mark first.
 * Otherwise it works line by line, so that a failure can name its line. CsvCursor walks the
 * decoded text, yielding one record per Next call and counting lines for messages; ParseCsv calls
 * Next until the text runs out.
 */
#include "inputs/csv_reader.h"

#include <algorithm>

#include "formats/cp932.h"
#include "formats/errors.h"
#include "formats/number_text.h"
#include "formats/user_message.h"

namespace regwfq::analysis {

namespace {

using formats::EConvertMessage;
using formats::MessageId;
using formats::Number;
using formats::UserMessage;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

std::string DecodeSpreadsheetText(std::string_view bytes) {
  const bool bom = bytes.starts_with(kUtf8Bom);
  if (bom) bytes.remove_prefix(kUtf8Bom.size());
  if (formats::IsValidUtf8(bytes)) return std::string(bytes);
  // Line by line, so the message can say where the bad bytes are. CR and LF never occur inside
  // a CP932 double-byte character, so splitting at them first is safe.
  std::string text;
  int line = 1;
  // The bound begin <= size makes the loop also handle the empty piece after a final line end.
  // Line ends are copied unchanged, so a CRLF stays CRLF in the result.
  for (std::size_t begin = 0; begin <= bytes.size(); ++line) {
    std::size_t end = bytes.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view part = bytes.substr(begin, end - begin);
    if (bom) {
      // Line breaks are ASCII, so if the whole text is invalid UTF-8 then some line is invalid
      // too. This branch therefore always ends by throwing, naming the first bad line.
      if (!formats::IsValidUtf8(part)) {
        throw EConvertMessage(UserMessage(MessageId::CsvBadUtf8AfterBom, {Number(line)}));
      }
      text.append(part);
    } else {
      try {
        text += formats::Cp932ToUtf8(part);
      } catch (const formats::EConvertError& e) {
        throw EConvertMessage(UserMessage(MessageId::CsvNeitherEncoding, {Number(line), e.what()}));
      }
    }
    if (end == bytes.size()) break;
    std::size_t next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    text.append(bytes.substr(end, next - end));
    begin = next;
  }
  return text;
}

void CsvCursor::SkipLineEnd() {
  // Reads text_[i_] without a bounds check, so callers must stand on a CR or LF. A CRLF pair
  // counts as one line end, and so does a lone CR or a lone LF.
  if (text_[i_] == '\r' && i_ + 1 < text_.size() && text_[i_ + 1] == '\n') ++i_;
  ++i_;
  ++line_;
}

void CsvCursor::ReadQuoted(std::string& field) {
  const int opened_on = line_;
  ++i_;
  for (;;) {
    // Plain text up to the next quote or line end goes in at once.
    const std::size_t stop = std::min(text_.find_first_of("\"\r\n", i_), text_.size());
    field.append(text_.substr(i_, stop - i_));
    i_ = stop;
    if (i_ >= text_.size()) {
      throw EConvertMessage(UserMessage(MessageId::CsvQuoteNotClosed, {Number(opened_on)}));
    }
    if (text_[i_] == '"') {
      if (i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
        field += '"';
        i_ += 2;
        continue;
      }
      ++i_;
      break;
    }
    const std::size_t from = i_;  // a line end inside the quotes is part of the field
    SkipLineEnd();
    field.append(text_.substr(from, i_ - from));
  }
  // After the closing quote, only a comma, a line end or the end of the text may follow, so Next
  // can rely on this when it goes on.
  if (i_ < text_.size() && text_[i_] != ',' && !AtLineEnd()) {
    throw EConvertMessage(UserMessage(MessageId::CsvTextAfterQuote, {Number(line_)}));
  }
}

void CsvCursor::ReadField(std::string& field) {
  field.clear();
  if (i_ < text_.size() && text_[i_] == '"') {
    ReadQuoted(field);
    return;
  }
  const std::size_t from = i_;
  while (i_ < text_.size() && text_[i_] != ',' && !AtLineEnd()) ++i_;
  field.assign(text_.substr(from, i_ - from));
}

bool CsvCursor::Next(CsvRecord& record) {
  if (i_ >= text_.size()) return false;
  record.line = line_;
  std::size_t cells = 0;
  for (;;) {  // one field per pass; the record's strings are reused from the last one
    // The check comes before the read, so a line with exactly kCsvCellLimit cells is accepted and
    // the next cell throws.
    if (cells == kCsvCellLimit) {
      throw EConvertMessage(
          UserMessage(MessageId::CsvTooManyCells,
                      {Number(record.line), Number(static_cast<std::int64_t>(kCsvCellLimit))}));
    }
    if (record.fields.size() <= cells) record.fields.emplace_back();
    ReadField(record.fields[cells++]);
    if (i_ < text_.size() && text_[i_] == ',') {
      ++i_;
      continue;
    }
    if (i_ < text_.size()) SkipLineEnd();
    break;
  }
  // Drops the leftover fields of a longer earlier record.
  record.fields.resize(cells);
  return true;
}

std::vector<CsvRecord> ParseCsv(std::string_view text) {
  std::vector<CsvRecord> records;
  CsvCursor cursor(text);
  // Stores a copy each time, because the cursor reuses the strings of `record` on the next call.
  for (CsvRecord record; cursor.Next(record);) records.push_back(record);
  return records;
}

}  // namespace regwfq::analysis
