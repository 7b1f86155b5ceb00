#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/errors.h"

namespace regwfq::formats {

// regwfq-cli speaks English; the window speaks Japanese, in the user's terms.
enum class Language { English, Japanese };

// The messages that the readers (data file, CSV) and the checks of a run give the user. Each
// has an English text and a Japanese one, kept side by side in one table (user_message.cpp).
enum class MessageId {
  Text,  // a text shown as it is, the same in both languages
  List,  // its parts joined by ", " or "、"
  // Files
  FileTooLarge,
  SameFile,
  PipeWithoutReader,
  NotAFile,
  TheReportFile,
  TheReport,
  TheFileLoaded,
  TheLoadedFile,
  TheDataFileSaved,
  TheSavedDataFile,
  TheCsvFileLoaded,
  ItsRawObservations,
  TheDataFileToSave,
  TheDataFile,
  TheFigureFile,
  TheFigure,
  // The data file
  DataFileLine,
  DataFileEndsBeforeCount,
  CountNotInteger,
  CountBelowOne,
  CountAboveLimit,
  DataFileLabelControl,
  DataFileEndsEarlyOne,
  DataFileEndsEarly,
  // CSV files of raw observations
  CsvBadUtf8AfterBom,
  CsvNeitherEncoding,
  CsvQuoteNotClosed,
  CsvTextAfterQuote,
  CsvTooManyCells,
  CellAt,
  CellFault,
  TooManyDigits,
  BeyondRange,
  NotANumberComma,
  NotANumber,
  TooManyGroups,
  LongTooManyCells,
  LongEmptyLabel,
  LongEmptyValue,
  WideValueWithoutLabel,
  GroupLabelControl,
  GroupLabelNotCp932,
  NoGroups,
  OneGroup,
  GroupHasValues,
  TooFewValues,
  GroupSize,
  SizesDiffer,
  ReadAsLayout,
  LongLayout,
  WideLayout,
  LayoutReadingIs,
  GroupsRead,
  GroupRead,
  MoreGroups,
  NeitherReading,
  TwoReadings,
  NoVariation,
  ExactTooLarge,
  ExactTooSmall,
  SsBetween,
  SsWithin,
  SsTotal,
  MsBetween,
  MsWithin,
  FStatistic,
  GroupMean,
  // The inputs of Calc
  LabelNotCp932,
  PossibleErrorCells,
  PossibleErrorN,
  MswgNotPositive,
  TooFewConditions,
  TooManyConditions,
  NTooSmall,
  NuTooLarge,
  AlphaOutOfRange,
  // The searches and the stages of a run
  SeekR,
  SeekNu,
  SeekDf1,
  SeekDf2,
  SeekAlpha,
  SeekFAlphaFloor,
  SeekQAlphaFloor,
  SeekFAlphaCeiling,
  SeekQAlphaCeiling,
  StageFault,
  InvalidOperation,
  DivisionByZero,
  Overflow,
  FValueFailed,
  FQuantileNotFound,
  QQuantileNotFound,
  IntegralInterval,
  RangeInterval,
  RangeBracket,
  FTestStatistic,
  RangeLevel,
  RangeStatistic,
};

// A message to show: an id of the table and its parts, themselves messages (a number, a quoted
// text, a list, a phrase), so that a message made of parts reads in one language throughout.
class UserMessage {
 public:
  UserMessage(std::string text) : text_(std::move(text)) {}  // NOLINT: a text is a message
  UserMessage(const char* text) : text_(text) {}              // NOLINT
  UserMessage(MessageId id, std::vector<UserMessage> parts) : id_(id), parts_(std::move(parts)) {}
  explicit UserMessage(MessageId id) : id_(id) {}

  static UserMessage List(std::vector<UserMessage> items) {
    return {MessageId::List, std::move(items)};
  }

  MessageId Id() const { return id_; }
  std::string In(Language language) const;
  std::string English() const { return In(Language::English); }
  std::string Japanese() const { return In(Language::Japanese); }

 private:
  MessageId id_ = MessageId::Text;
  std::string text_;
  std::vector<UserMessage> parts_;
};

// A number as a message part, in decimal.
UserMessage Number(std::int64_t n);

// A text the user typed or a file held, as a message quotes it: 'text', escaped and bounded
// as EchoedText does.
UserMessage Quoted(std::string_view text);

// Mixed into an exception whose message the window shows in Japanese; its what() is the
// English text, for regwfq-cli.
class MessageCarrier {
 public:
  virtual ~MessageCarrier() = default;
  const UserMessage& Message() const { return message_; }

 protected:
  explicit MessageCarrier(UserMessage message) : message_(std::move(message)) {}

 private:
  UserMessage message_;
};

// `Error` (EConvertError, std::invalid_argument, ...) carrying a message of the table.
template <typename Error>
class WithMessage : public Error, public MessageCarrier {
 public:
  explicit WithMessage(UserMessage message)
      : Error(message.English()), MessageCarrier(std::move(message)) {}
};

using EConvertMessage = WithMessage<EConvertError>;

// The message of an error: the one it carries, or its what() as a text.
UserMessage ErrorMessage(const std::exception& error);

// The text of an error in `language`: a carried message's, what() for any other.
std::string ErrorText(const std::exception& error, Language language);

}  // namespace regwfq::formats
