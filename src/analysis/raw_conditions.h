#pragma once

#include <string>
#include <string_view>

#include "analysis/data_file.h"
#include "analysis/one_way_anova.h"

namespace regwfq::analysis {

// The data file's texts for an analysis of raw data: MSWG and every mean with 21 significant
// digits, so the Extended value reads back unchanged, N and the labels as they are. Numbers use
// `separator` (the program always passes ".").
DataFileContents ConditionsFromAnova(const RawData& data, const OneWayAnova& anova, char separator);

// True when the bytes look like a data file rather than a CSV file of raw observations: the
// third line is a whole number by itself, as Save writes the count, or none of the first three
// lines has a ",". The file's name plays no part.
bool IsDataFileContent(std::string_view bytes);

// Loads either kind: a data file as ReadDataFile does, a CSV file of raw observations through
// ReadRawData and ComputeOneWayAnova. Throws as those do; on success the texts are ready for
// the window (numbers with `separator`, "." in the program).
DataFileContents ReadConditionsFile(const std::string& path, char separator);

}  // namespace regwfq::analysis
