#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/data_file.h"
#include "inputs/one_way_anova.h"

namespace regwfq::analysis {

// The data file's texts for an analysis of raw data: MSWG and every mean with 21 significant
// digits, so the Extended value reads back unchanged, N and the labels as they are. Numbers use
// `separator` (the program always passes ".").
DataFileContents ConditionsFromAnova(const RawData& data, const OneWayAnova& anova, char separator);

// True when the bytes look like a data file rather than a CSV file of raw observations: the
// third line is a whole number by itself, as Save writes the count, or none of the first three
// lines has a ",". The file's name plays no part.
bool IsDataFileContent(std::string_view bytes);

// A group as shown to the user once read, so that a file read the wrong way shows at once.
struct GroupSummary {
  std::string label;
  std::int64_t n = 0;
  Extended mean = 0;  // GroupMean
};
std::vector<GroupSummary> SummarizeGroups(const RawData& data);

// What Load made of a file: the data file's texts, and for a CSV file how it was read.
struct ConditionsFile {
  DataFileContents contents;
  std::optional<CsvLayout> layout;   // a CSV file's; nullopt for a data file
  std::vector<GroupSummary> groups;  // a CSV file's groups
  std::optional<OneWayAnova> anova;  // a CSV file's analysis of variance
};

// The texts and groups of raw data, through ComputeOneWayAnova (which may throw).
ConditionsFile ConditionsFromRawData(const RawData& data, char separator);

// Loads either kind: a data file as ReadDataFile does, a CSV file of raw observations through
// ReadRawData (in `layout` when given) and ComputeOneWayAnova. Throws as those do, so a CSV
// file that fits both layouts throws EAmbiguousLayout when none is given; on success the
// texts are ready for the window (numbers with `separator`, "." in the program).
ConditionsFile ReadConditionsFile(const std::string& path, char separator,
                                  std::optional<CsvLayout> layout = std::nullopt);

}  // namespace regwfq::analysis
