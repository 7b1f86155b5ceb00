/*
 * Compares the device and inode numbers that stat gives for both paths, so two names for one file
 * are caught; if either stat fails, no refusal is given.
 */
#include "same_file.h"

#include <sys/stat.h>

namespace regwfq::cli {

std::optional<std::string> OutputReplacesDataFile(const std::string& data_file,
                                                  const std::string& output) {
  struct stat data {};
  struct stat out {};
  if (::stat(data_file.c_str(), &data) != 0 || ::stat(output.c_str(), &out) != 0) {
    return std::nullopt;
  }
  if (data.st_dev != out.st_dev || data.st_ino != out.st_ino) return std::nullopt;
  return "--output " + output + " is the data file " + data_file +
         "; the report would replace it. Choose another REPORT file.";
}

}  // namespace regwfq::cli
