/*
 * Works out the conditions a data file holds from an input file. A file that looks like a data
 * file is read as one; any other is parsed as raw CSV groups, their one-way ANOVA is computed, and
 * its MSWG, n and each group's label and mean become the texts. ConditionsFromRawData pairs labels
 * with means by index, so the means must keep the order of data.groups.
 */
#include "inputs/raw_conditions.h"

#include "formats/errors.h"
#include "formats/line_file.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

namespace {

constexpr int kRoundTripDigits = 21;  // enough for any 64-bit significand

bool IsWholeNumber(std::string_view text) {
  try {
    formats::TextToInteger(formats::TrimBlanks(text));
    return true;
  } catch (const formats::EConvertError&) {
    return false;
  }
}

}  // namespace

DataFileContents ConditionsFromAnova(const RawData& data, const OneWayAnova& anova,
                                     char separator) {
  DataFileContents contents;
  contents.mswg = formats::RealToTextDigits(anova.ms_within, kRoundTripDigits, separator);
  contents.n = formats::IntegerToText(anova.per_group);
  for (std::size_t g = 0; g < data.groups.size(); ++g) {
    contents.conditions.push_back(
        {data.groups[g].label,
         formats::RealToTextDigits(anova.means[g], kRoundTripDigits, separator)});
  }
  return contents;
}

bool IsDataFileContent(std::string_view bytes) {
  // The byte-order mark is dropped so that the first line is judged on its text alone.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  bool comma = false;
  for (int line = 1; line <= 3; ++line) {
    const std::size_t end = bytes.find('\n');
    std::string_view text = bytes.substr(0, end);
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (line == 3 && IsWholeNumber(text)) return true;
    comma = comma || text.find(',') != std::string_view::npos;
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return !comma;
}

std::vector<GroupSummary> SummarizeGroups(const RawData& data) {
  std::vector<GroupSummary> groups;
  for (const RawGroup& group : data.groups) {
    groups.push_back({group.label, group.values.Count(), GroupMean(group)});
  }
  return groups;
}

ConditionsFile ConditionsFromRawData(const RawData& data, char separator) {
  ConditionsFile file;
  file.anova = ComputeOneWayAnova(data);
  file.contents = ConditionsFromAnova(data, *file.anova, separator);
  file.layout = data.layout;
  file.groups = SummarizeGroups(data);
  return file;
}

ConditionsFile ReadConditionsFile(const std::string& path, char separator,
                                  std::optional<CsvLayout> layout) {
  const std::string bytes = formats::ReadFileBytes(path);
  // The data file is opened again by its path, not parsed from the bytes already read.
  if (IsDataFileContent(bytes)) return {ReadDataFile(path), std::nullopt, {}, std::nullopt};
  return ConditionsFromRawData(ParseRawData(bytes, layout), separator);
}

}  // namespace regwfq::analysis
