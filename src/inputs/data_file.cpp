#include "inputs/data_file.h"

#include <cstdint>

#include "inputs/text_checks.h"
#include "formats/control_characters.h"
#include "formats/errors.h"
#include "formats/line_file.h"
#include "formats/number_text.h"
#include "formats/replacing_file.h"
#include "formats/user_message.h"

namespace regwfq::analysis {

using formats::EConvertMessage;
using formats::IntegerToText;
using formats::MessageId;
using formats::Number;
using formats::Quoted;
using formats::UserMessage;

namespace {

// Reads lines one by one, counting them, so an error can say where the file ended.
class CountedLines {
 public:
  explicit CountedLines(const std::string& path) : file_(formats::LineFile::OpenForReading(path)) {}

  bool AtEnd() const { return file_.AtEnd(); }
  int Count() const { return count_; }

  std::string Next() {
    ++count_;
    try {
      return file_.ReadLine();
    } catch (const formats::EConvertError& e) {
      throw EConvertMessage(UserMessage(MessageId::DataFileLine, {Number(count_), e.what()}));
    }
  }

 private:
  formats::LineFile file_;
  int count_ = 0;
};

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The count is read as the file's integer read does: blanks and empty lines before it are
// skipped, the next run of non-blank characters is the number, the rest of its line ignored.
// Reading it from whole lines lets a bad count be named in the message.
std::int32_t ReadCount(CountedLines& lines) {
  for (;;) {
    if (lines.AtEnd()) {
      throw EConvertMessage(UserMessage(MessageId::DataFileEndsBeforeCount, {Number(lines.Count())}));
    }
    const std::string line = lines.Next();
    std::size_t begin = 0;
    while (begin < line.size() && IsBlank(line[begin])) ++begin;
    if (begin == line.size()) continue;
    std::size_t end = begin;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    const std::string token = line.substr(begin, end - begin);
    const UserMessage line_number = Number(lines.Count());
    std::int32_t count = 0;
    try {
      count = formats::TextToInteger(token);
    } catch (const formats::EConvertError&) {
      throw EConvertMessage(UserMessage(MessageId::CountNotInteger, {line_number, Quoted(token)}));
    }
    if (count < 1) {
      throw EConvertMessage(UserMessage(MessageId::CountBelowOne, {line_number, Quoted(token)}));
    }
    if (count > kDataFileConditionLimit) {
      throw EConvertMessage(UserMessage(MessageId::CountAboveLimit,
                                        {line_number, Number(kDataFileConditionLimit), Quoted(token)}));
    }
    return count;
  }
}

// A label is one line of the file and one cell of the report: no control character may hide
// in it, not even at its ends, where the grid would keep it.
void CheckLabel(const std::string& label, std::int32_t condition, int line) {
  if (const auto control = formats::FindControlCharacter(label)) {
    throw EConvertMessage(UserMessage(
        MessageId::DataFileLabelControl,
        {Number(line), Number(condition), control->shown,
         Number(static_cast<std::int64_t>(control->position)), Quoted(label)}));
  }
}

// What Save refuses before it creates anything; the messages are the window's.
void CheckWritable(const DataFileContents& contents) {
  if (contents.conditions.size() > static_cast<std::size_t>(kDataFileConditionLimit)) {
    throw formats::EConvertError(
        "条件の数 " + IntegerToText(static_cast<std::int64_t>(contents.conditions.size())) +
        " はデータファイルに保存できる上限 " + IntegerToText(kDataFileConditionLimit) +
        " を超えています");
  }
  std::optional<std::string> refusal =
      ControlCharacterRefusal("MSWG", formats::TrimBlanks(contents.mswg));
  if (!refusal) refusal = ControlCharacterRefusal("N", formats::TrimBlanks(contents.n));
  for (std::size_t c = 0; c < contents.conditions.size() && !refusal; ++c) {
    const auto number = static_cast<std::int32_t>(c + 1);
    refusal = ControlCharacterRefusal(ConditionLabelName(number), contents.conditions[c].label);
    if (!refusal) {
      refusal = ControlCharacterRefusal("条件 " + IntegerToText(number) + " の平均値",
                                        formats::TrimBlanks(contents.conditions[c].mean));
    }
  }
  if (refusal) throw formats::EConvertError(*refusal);
}

void WriteAll(formats::LineFile& file, const DataFileContents& contents) {
  const auto line = [&file](std::string_view text) {
    file.Write(formats::TrimBlanks(text));
    file.WriteLineEnd();
  };
  // Numbers typed in full width are written as the ASCII numbers they are read as.
  const auto number_line = [&line](std::string_view text) { line(formats::KeptNumberText(text)); };
  number_line(contents.mswg);
  number_line(contents.n);
  file.WriteInteger(static_cast<std::int64_t>(contents.conditions.size()));
  file.WriteLineEnd();
  for (const ConditionTexts& condition : contents.conditions) {
    line(condition.label);
    number_line(condition.mean);
  }
}

}  // namespace

DataFileContents ReadDataFile(const std::string& path) {
  CountedLines lines(path);
  DataFileContents contents;
  contents.mswg = lines.AtEnd() ? std::string() : lines.Next();
  contents.n = lines.AtEnd() ? std::string() : lines.Next();
  const std::int32_t count = ReadCount(lines);
  const std::int64_t needed = lines.Count() + 2 * static_cast<std::int64_t>(count);
  const auto next = [&]() {
    if (lines.AtEnd()) {
      throw EConvertMessage(
          UserMessage(count == 1 ? MessageId::DataFileEndsEarlyOne : MessageId::DataFileEndsEarly,
                      {Number(lines.Count()), Number(count), Number(needed)}));
    }
    return lines.Next();
  };
  for (std::int32_t c = 0; c < count; ++c) {
    ConditionTexts condition;
    condition.label = next();
    CheckLabel(condition.label, c + 1, lines.Count());
    condition.mean = next();
    contents.conditions.push_back(std::move(condition));
  }
  return contents;
}

void WriteDataFile(const std::string& path, const DataFileContents& contents) {
  CheckWritable(contents);
  formats::ReplacingFile file(path);
  WriteDataFile(file, contents);
  file.Commit();
}

void WriteDataFile(formats::ReplacingFile& file, const DataFileContents& contents) {
  WriteAll(file.File(), contents);
}

}  // namespace regwfq::analysis
