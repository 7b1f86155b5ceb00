/*
 * Renders the user messages in English or Japanese. Each MessageId has one row of the table below,
 * holding both templates. UserMessage::In fills a template's numbered slots with the message's
 * parts, and renders each part recursively in the same language, so a message nested inside
 * another never switches language partway through. Plain texts and lists never reach the table: a
 * text is shown as it is, and a list joins its items with a separator chosen by language. The free
 * functions build text parts from numbers and from quoted user text. They also turn any exception
 * into a message, preferring the message a MessageCarrier holds over what().
 */
#include "formats/user_message.h"

#include <string_view>

#include "formats/errors.h"

namespace regwfq::formats {

namespace {

// One row of the table. Both views point at string literals, so they stay valid for the whole run
// and the table can be constexpr.
struct MessageTexts {
  MessageId id;
  std::string_view english;
  std::string_view japanese;
};

// {0}, {1}, ... stand for the parts of a message, rendered in the same language.
constexpr MessageTexts kTexts[] = {
    {MessageId::FileTooLarge, "The file is larger than {0} MiB, the most an input file may hold",
     "ファイルが {0} MiB を超えています。読み込めるのは {0} MiB までです"},
    {MessageId::SameFile, "{0} is the same file as {1}; {2} would replace {3}. Choose another file.",
     "{0} は、{1} と同じファイルです。{3}が{2}で置き換えられてしまいます。"
     "別のファイルを選んでください。"},
    {MessageId::PipeWithoutReader,
     "{0} is a named pipe that nothing reads from; start its reader first or choose a regular file",
     "{0} は読み手のいない名前付きパイプです。先に読み手を起動するか、通常のファイルを選んでください"},
    {MessageId::NotAFile, "{0} cannot be written as a file; choose a regular file",
     "{0} にはファイルとして書き込めません。通常のファイルを選んでください"},
    {MessageId::TheReportFile, "The report file {0}", "計算結果の出力用ファイル {0}"},
    {MessageId::TheReport, "the report", "計算結果"},
    {MessageId::TheFileLoaded, "the file loaded, {0}", "読み込んだファイル {0}"},
    {MessageId::TheLoadedFile, "the loaded file", "読み込んだファイル"},
    {MessageId::TheDataFileSaved, "the data file saved, {0}", "保存したデータファイル {0}"},
    {MessageId::TheSavedDataFile, "the saved data file", "保存したデータファイル"},
    {MessageId::TheCsvFileLoaded, "the CSV file loaded, {0}", "読み込んだ CSV ファイル {0}"},
    {MessageId::ItsRawObservations, "its raw observations", "その CSV ファイルの生データ"},
    {MessageId::TheDataFileToSave, "The data file {0}", "保存先のデータファイル {0}"},
    {MessageId::TheDataFile, "the data file", "データファイル"},
    {MessageId::TheFigureFile, "The figure's file {0}", "図のファイル {0}"},
    {MessageId::TheFigure, "the figure", "図"},

    {MessageId::DataFileLine, "Line {0} of the data file: {1}", "データファイルの {0} 行目: {1}"},
    {MessageId::DataFileEndsBeforeCount,
     "The data file ends after line {0}; the number of conditions is missing",
     "データファイルが {0} 行で終わっていて、条件の数がありません"},
    {MessageId::CountNotInteger,
     "The number of conditions on line {0} of the data file is not an integer: {1}",
     "データファイルの {0} 行目の条件の数が整数ではありません: {1}"},
    {MessageId::CountBelowOne,
     "The number of conditions on line {0} of the data file must be at least 1: {1}",
     "データファイルの {0} 行目の条件の数は 1 以上でなければなりません: {1}"},
    {MessageId::CountAboveLimit,
     "The number of conditions on line {0} of the data file must be at most {1}: {2}",
     "データファイルの {0} 行目の条件の数は {1} 以下でなければなりません: {2}"},
    {MessageId::DataFileLabelControl,
     "Line {0} of the data file, the label of condition {1}, holds a control character, {2} at "
     "character {3}: {4}",
     "データファイルの {0} 行目、条件 {1} のラベルの {3} 文字目に制御文字 {2} があります"
     " (改行・タブなどの制御文字は使えません): {4}"},
    {MessageId::DataFileEndsEarlyOne, "The data file ends after line {0}; {1} condition needs {2} lines",
     "データファイルが {0} 行で終わっています。条件 {1} 個には {2} 行が必要です"},
    {MessageId::DataFileEndsEarly, "The data file ends after line {0}; {1} conditions need {2} lines",
     "データファイルが {0} 行で終わっています。条件 {1} 個には {2} 行が必要です"},

    {MessageId::CsvBadUtf8AfterBom,
     "Line {0} is not valid UTF-8, although the file starts with a UTF-8 byte-order mark",
     "{0} 行目が UTF-8 として正しくありません (ファイルは UTF-8 のバイト順マークで始まっています)"},
    {MessageId::CsvNeitherEncoding, "Line {0} is neither UTF-8 nor Shift-JIS (CP932): {1}",
     "{0} 行目は UTF-8 でも Shift-JIS (CP932) でもありません: {1}"},
    {MessageId::CsvQuoteNotClosed, "Line {0}: a quoted field is never closed with '\"'",
     "{0} 行目: '\"' で始まるセルが '\"' で閉じられていません"},
    {MessageId::CsvTextAfterQuote, "Line {0}: a quoted field is followed by text before the next ','",
     "{0} 行目: '\"' で囲まれたセルの後、次の ',' までの間に文字があります"},
    {MessageId::CsvTooManyCells, "Line {0} has more than {1} cells, the most a line may have",
     "{0} 行目のセルが {1} 個を超えています。1 行のセルは {1} 個までです"},
    {MessageId::CellAt, "Line {0}, column {1}", "{0} 行目 {1} 列目"},
    {MessageId::CellFault, "{0}: {1}", "{0}: {1}"},
    {MessageId::TooManyDigits, "{0} has more than {1} digits, the most a value may have",
     "{0} は {1} 桁を超えています。値は {1} 桁までです"},
    {MessageId::BeyondRange,
     "{0} lies beyond the range of values read (exponents from -{1} to {1}, as in 1.5E-300)",
     "{0} は読み込める値の範囲 (1.5E-300 のように書いて指数が -{1} から {1} まで) を超えています"},
    {MessageId::NotANumberComma, "{0} is not a number (the decimal separator is '.')",
     "{0} は数値ではありません (小数点は '.' です)"},
    {MessageId::NotANumber, "{0} is not a number", "{0} は数値ではありません"},
    {MessageId::TooManyGroups, "Line {0} starts group {1}, {2}; a file may hold at most {3} groups",
     "{0} 行目で {1} 番目の群 {2} が始まります。1 つのファイルに入る群は {3} 個までです"},
    {MessageId::LongTooManyCells,
     "Line {0} has {1} cells; one value per line means a group label and a value",
     "{0} 行目にセルが {1} 個あります。1 行に 1 値の形式では、群のラベルと値の 2 つです"},
    {MessageId::LongEmptyLabel, "Line {0}: the group label (column 1) is empty",
     "{0} 行目: 群のラベル (1 列目) が空です"},
    {MessageId::LongEmptyValue, "Line {0}: the value (column 2) is empty",
     "{0} 行目: 値 (2 列目) が空です"},
    {MessageId::WideValueWithoutLabel,
     "{0} holds a value, but the column has no group label in line {1}",
     "{0} に値がありますが、その列の {1} 行目に群のラベルがありません"},
    {MessageId::GroupLabelControl,
     "The group label {0} on line {1} holds a control character, {2} at character {3} (a line "
     "break, a tab or the like)",
     "{1} 行目の群のラベル {0} の {3} 文字目に制御文字 {2} があります"
     " (改行・タブなどの制御文字は使えません)"},
    {MessageId::GroupLabelNotCp932, "The group label {0} on line {1} cannot be written in Shift-JIS (CP932): {2}",
     "{1} 行目の群のラベル {0} は Shift-JIS (CP932) で書けません: {2}"},
    {MessageId::NoGroups, "The file holds no groups; the analysis needs at least 2{0}",
     "ファイルに群がありません。分析には 2 群以上が必要です{0}"},
    {MessageId::OneGroup, "The file holds only one group, {0}; the analysis needs at least 2{1}",
     "ファイルには群が 1 つ ({0}) しかありません。分析には 2 群以上が必要です{1}"},
    {MessageId::GroupHasValues, "{0} has {1}", "{0} は {1} 個"},
    {MessageId::TooFewValues, "Every group needs at least 2 values: {0}{1}",
     "どの群にも 2 個以上の値が必要です: {0}{1}"},
    {MessageId::GroupSize, "{0} {1}", "{0} {1} 個"},
    {MessageId::SizesDiffer,
     "The groups differ in size ({0}); this method needs the same number of values in every "
     "group{1}",
     "群の大きさが違います ({0})。この方法ではどの群も同じ数の値でなければなりません{1}"},
    {MessageId::ReadAsLayout, " (read as {0})", " (「{0}」として読んだ場合)"},
    {MessageId::LongLayout, "one value per line (group label, value)",
     "1 行に 1 値 (1 列目が群のラベル、2 列目が値)"},
    {MessageId::WideLayout, "one column per group (labels in the first line)",
     "1 列に 1 群 (1 行目が群のラベル)"},
    {MessageId::LayoutReadingIs, "as {0}: {1}", "「{0}」として読むと: {1}"},
    {MessageId::GroupsRead, "{0} groups, {1}", "{0} 群: {1}"},
    {MessageId::GroupRead, "{0} (n = {1}, mean {2})", "{0} (n = {1}、平均値 {2})"},
    {MessageId::MoreGroups, "…", "…"},
    {MessageId::NeitherReading,
     "The file has two cells per line, every first cell a number, and neither reading of it "
     "works; {0}; {1}",
     "このファイルは 1 行に 2 つのセルがあり 1 列目がすべて数値ですが、どちらの読み方でも"
     "読めません。{0}。{1}"},
    {MessageId::TwoReadings,
     "The file can be read in two ways, since it has two cells per line and every first cell is "
     "a number: {0}; {1}",
     "このファイルは 1 行に 2 つのセルがあり、1 列目がすべて数値なので、2 通りに読めます。"
     "{0}。{1}"},
    {MessageId::NoVariation,
     "The values do not vary within any group, so MSWG would be 0 and F undefined",
     "どの群でも値がばらついていないので、MSWG が 0 になり F が定まりません"},
    {MessageId::ExactTooLarge, "The {0} is too large for 80-bit extended precision",
     "{0}が 80 ビット拡張精度で表せる範囲を超えています"},
    {MessageId::ExactTooSmall,
     "The {0} is too small for 80-bit extended precision (not 0, but below 3.4E-4932)",
     "{0}は 0 ではありませんが、80 ビット拡張精度で表せる 3.4E-4932 を下回ります"},
    {MessageId::SsBetween, "sum of squares between groups", "群間平方和"},
    {MessageId::SsWithin, "sum of squares within groups", "群内平方和"},
    {MessageId::SsTotal, "total sum of squares", "全体平方和"},
    {MessageId::MsBetween, "mean square between groups", "群間平均平方"},
    {MessageId::MsWithin, "mean square within groups (MSWG)", "群内平均平方 (MSWG)"},
    {MessageId::FStatistic, "F statistic", "F 値"},
    {MessageId::GroupMean, "mean of a group", "群の平均値"},

    {MessageId::LabelNotCp932, "The label of condition {0} cannot be written in Shift-JIS (CP932): {1}",
     "条件 {0} のラベルに Shift-JIS (CP932) で書けない文字があります: {1}"},
    // The window's own wording since its first version, kept in both languages: users and
    // their notes know it.
    {MessageId::PossibleErrorCells, "Possible Error ===>  Cells[{0},2] = {1}",
     "Possible Error ===>  Cells[{0},2] = {1}"},
    {MessageId::PossibleErrorN, "Possible Error ===>  N = {0}", "N が整数ではありません: '{0}'"},
    {MessageId::MswgNotPositive, "MSWG must be greater than 0: {0}",
     "MSWG は 0 より大きくなければなりません: {0}"},
    {MessageId::TooFewConditions, "The number of conditions must be at least 2: {0}",
     "条件の数は 2 以上でなければなりません: {0}"},
    {MessageId::TooManyConditions, "The number of conditions must be at most {0}: {1}",
     "条件の数は {0} 以下でなければなりません: {1}"},
    {MessageId::NTooSmall, "N must be at least 2: {0}", "N は 2 以上でなければなりません: {0}"},
    {MessageId::NuTooLarge, "nu = (N - 1) * a must not exceed 2147483647: N = {0}, a = {1}",
     "自由度 (N - 1) × 条件の数 が 2147483647 を超えています: N = {0}、条件の数 = {1}"},
    {MessageId::AlphaOutOfRange, "Alpha(%) must be greater than 0 and less than 100: {0}",
     "Alpha(%) は 0 より大きく 100 より小さくなければなりません: {0}"},

    {MessageId::SeekR, "The number of means r must be from 2 to {0} (r = {1})",
     "平均の数 r は 2 以上 {0} 以下でなければなりません (r = {1})"},
    {MessageId::SeekNu, "The degrees of freedom nu must be at least 1 (nu = {0})",
     "自由度 nu は 1 以上でなければなりません (nu = {0})"},
    {MessageId::SeekDf1, "The degrees of freedom df1 must be at least 1 (df1 = {0})",
     "自由度 df1 は 1 以上でなければなりません (df1 = {0})"},
    {MessageId::SeekDf2, "The degrees of freedom df2 must be at least 1 (df2 = {0})",
     "自由度 df2 は 1 以上でなければなりません (df2 = {0})"},
    {MessageId::SeekAlpha, "The level alpha must be greater than 0 and less than 1 (alpha = {0})",
     "有意水準は 0 より大きく 1 より小さくなければなりません (alpha = {0})"},
    {MessageId::SeekFAlphaFloor,
     "The level alpha must be at least {0} ({1} %), the smallest that can be computed "
     "(alpha = {2})",
     "有意水準 {2} が、計算できる下限 {0} ({1} %) を下回っています。"
     "Alpha(%) を {1} 以上にしてください"},
    {MessageId::SeekQAlphaFloor,
     "The level alpha of a range of {3} means must be at least {0} ({1} %), the smallest that "
     "can be computed (alpha = {2})",
     "平均 {3} 個の範囲の有意水準 {2} が、計算できる下限 {0} ({1} %) を下回っています。"
     "Alpha(%) を大きくしてください"},
    {MessageId::SeekFAlphaCeiling,
     "The level alpha must be at most {0} ({1} %), the largest that can be computed "
     "(alpha = {2})",
     "有意水準 {2} が、計算できる上限 {0} ({1} %) を超えています。"
     "Alpha(%) を {1} 以下にしてください"},
    {MessageId::SeekQAlphaCeiling,
     "The level alpha of a range of {3} means must be at most {0} ({1} %), the largest that "
     "can be computed (alpha = {2})",
     "平均 {3} 個の範囲の有意水準 {2} が、計算できる上限 {0} ({1} %) を超えています。"
     "Alpha(%) を小さくしてください"},
    {MessageId::StageFault, "{0} ({1})", "{0} ({1})"},
    // Faults of the numerical searches: a fault of this program, not of the inputs, but told.
    {MessageId::InvalidOperation, "An invalid floating-point operation occurred",
     "浮動小数点演算で無効な演算が発生しました"},
    {MessageId::DivisionByZero, "A floating-point division by zero occurred",
     "浮動小数点演算でゼロによる除算が発生しました"},
    {MessageId::Overflow, "A floating-point overflow occurred",
     "浮動小数点演算でオーバーフローが発生しました"},
    {MessageId::FValueFailed, "The F distribution could not be computed",
     "F 分布の値を計算できませんでした"},
    {MessageId::FQuantileNotFound, "The critical value of the F distribution was not found",
     "F 分布の臨界値が見つかりませんでした"},
    {MessageId::QQuantileNotFound,
     "The critical value of the studentized range was not found",
     "スチューデント化された範囲の臨界値が見つかりませんでした"},
    {MessageId::IntegralInterval, "The interval of a numerical integral could not be set",
     "数値積分の区間を決められませんでした"},
    {MessageId::RangeInterval,
     "The interval of the range distribution's integral could not be set",
     "範囲の分布の積分区間を決められませんでした"},
    {MessageId::RangeBracket, "A point of the range distribution could not be bracketed",
     "範囲の分布の点を囲めませんでした"},
    {MessageId::FTestStatistic, "F test statistic", "F 統計量"},
    {MessageId::RangeLevel, "level of a range", "範囲の有意水準"},
    {MessageId::RangeStatistic, "q statistic of <{0},{1}>", "範囲 <{0},{1}> の q 統計量"},
};

// Searches the table linearly, in order, so for an id listed twice the first row wins. Text and
// List have no rows, and In handles them before it gets here. An id with no row yields an empty
// view, which In renders as an empty string.
std::string_view TemplateOf(MessageId id, Language language) {
  for (const MessageTexts& texts : kTexts) {
    // Any language other than Japanese gets the English template.
    if (texts.id == id) return language == Language::Japanese ? texts.japanese : texts.english;
  }
  return {};  // not reached: a test checks that every id has its texts
}

}  // namespace

// Picks one of three ways by id: a plain text, a joined list, or a template from the table with
// its slots filled. Each part is itself a UserMessage, so the recursion ends at Text parts such as
// those made by Number and Quoted.
std::string UserMessage::In(Language language) const {
  // A text ignores the language and any parts, which is why Number and Quoted parts read the same
  // in both languages.
  if (id_ == MessageId::Text) return text_;
  std::string out;
  if (id_ == MessageId::List) {
    // The separator goes only between items, so an empty list renders as "" and a single item
    // renders alone. For example, items "a" and "b" give "a, b" in English and "a、b" in Japanese.
    const std::string_view separator = language == Language::Japanese ? "、" : ", ";
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      if (i > 0) out += separator;
      out += parts_[i].In(language);
    }
    return out;
  }
  const std::string_view pattern = TemplateOf(id_, language);
  // Scanning byte by byte is sound for the Japanese templates too: UTF-8 never uses the bytes of
  // ASCII braces or digits inside a multi-byte character, so no slot can be found in the middle of
  // one.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A slot is exactly three bytes: a brace, one digit, a brace. So only parts 0 to 9 can be
    // placed, and "{10}" or a lone brace is copied as plain text. The bound i + 2 < size keeps the
    // lookahead inside the pattern; "{0}" at the very end, where i = size - 3, still passes.
    const bool part = pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '0' &&
                      pattern[i + 1] <= '9' && pattern[i + 2] == '}';
    if (!part) {
      out += pattern[i];
      continue;
    }
    // Turns the digit character into the part index; for example '2' gives index 2.
    const auto at = static_cast<std::size_t>(pattern[i + 1] - '0');
    if (at < parts_.size()) out += parts_[at].In(language);
    // Steps over the digit and the closing brace; the loop's ++i then moves past the slot.
    i += 2;
  }
  return out;
}

// Converts through std::string into a Text message, so the digits read the same in both languages;
// for example, Number(-12) becomes "-12".
UserMessage Number(std::int64_t n) { return std::to_string(n); }

// The result is a Text message. The single quotes wrap whatever EchoedText returns, and EchoedText
// does all the escaping and bounding.
UserMessage Quoted(std::string_view text) {
  std::string quoted(1, '\'');  // piece by piece: GCC 12 warns falsely on "'" + string
  quoted += EchoedText(text);
  quoted += '\'';
  return quoted;
}

// The cross-cast from std::exception to MessageCarrier succeeds for WithMessage errors, because
// they derive from both. The carried message is returned, so a caller can render it in either
// language. Any other exception's what() becomes a Text message and reads the same in both
// languages.
UserMessage ErrorMessage(const std::exception& error) {
  if (const auto* carrier = dynamic_cast<const MessageCarrier*>(&error)) return carrier->Message();
  return std::string(error.what());
}

// Shorthand for rendering ErrorMessage in one language: the window asks for Japanese, and
// regwfq-cli asks for English.
std::string ErrorText(const std::exception& error, Language language) {
  return ErrorMessage(error).In(language);
}

}  // namespace regwfq::formats
