#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "inputs/data_file.h"
#include "inputs/raw_data.h"

namespace regwfq::cli {

// Reads and checks the CSV file of raw observations (in `layout` when given) and prints the
// groups read and their one-way ANOVA table to `out` (numbers with "."). Returns the data
// file's texts, for the data file and a report run; nullopt once a refusal or a file error has
// been told to `err`. A file that fits both layouts is refused without a layout, naming both
// readings and the option that chooses.
std::optional<analysis::DataFileContents> RunRawData(const std::string& csv,
                                                     std::optional<analysis::CsvLayout> layout,
                                                     std::ostream& out, std::ostream& err);

// The groups read, one line each with n and the mean, under a line saying how the file was
// read; labels escaped as messages quote them.
std::string GroupsTable(const analysis::RawData& data);

}  // namespace regwfq::cli
