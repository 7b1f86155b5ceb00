#pragma once

#include <optional>
#include <string>

namespace regwfq::cli {

// The message refusing a report that would replace the data file it is made from: `output`
// names the same file as `data_file` (the same device and inode, through symbolic or hard
// links too). nullopt when they are different files or the output does not exist yet.
std::optional<std::string> OutputReplacesDataFile(const std::string& data_file,
                                                  const std::string& output);

}  // namespace regwfq::cli
