#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "analysis/data_file.h"

namespace regwfq::cli {

// Reads and checks the CSV file of raw observations and prints its one-way ANOVA table to
// `out` (numbers with "."). Returns the data file's texts, for the data file and a report run;
// nullopt once a refusal or a file error has been told to `err`.
std::optional<analysis::DataFileContents> RunRawData(const std::string& csv, std::ostream& out,
                                                     std::ostream& err);

}  // namespace regwfq::cli
