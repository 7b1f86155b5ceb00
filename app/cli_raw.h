#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "analysis/data_file.h"

namespace regwfq::cli {

// Reads and checks the CSV file of raw observations, prints its one-way ANOVA table to `out`
// and writes the data file when asked (numbers with "."). Returns the data file's texts, for a
// report run; nullopt once a refusal or a file error has been told to `err`, with nothing
// written.
std::optional<analysis::DataFileContents> RunRawData(const std::string& csv,
                                                     const std::optional<std::string>& write_data,
                                                     std::ostream& out, std::ostream& err);

}  // namespace regwfq::cli
