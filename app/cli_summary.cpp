#include "cli_summary.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "analysis/results_json.h"
#include "analysis/results_summary.h"

namespace regwfq::cli {
namespace {

namespace fs = std::filesystem;

// Writes the bytes under a temporary name beside `path` and renames it over `path` once they
// are all on the disk, so a failure never leaves a half-written or emptied file.
void ReplaceFileWith(const std::string& path, const std::string& bytes) {
  const fs::path target(path);
  fs::path temporary = target;
  temporary.replace_filename(target.filename().string() + ".tmp-" + std::to_string(::getpid()));
  std::FILE* file = std::fopen(temporary.c_str(), "wbx");
  if (file == nullptr)
    throw fs::filesystem_error("cannot create", temporary,
                               std::error_code(errno, std::generic_category()));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                       std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  const int error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
    const int code = written && closed ? errno : error;
    std::remove(temporary.c_str());
    throw fs::filesystem_error("cannot write", target,
                               std::error_code(code, std::generic_category()));
  }
}

}  // namespace

bool WriteResultOutputs(const Options& options, const analysis::AnalysisResults& results,
                        std::ostream& out, std::ostream& err) {
  if (options.summary) out << '\n' << analysis::FormatSummary(results) << std::flush;
  if (!options.json) return true;
  try {
    ReplaceFileWith(*options.json, analysis::ResultsToJson(results));
  } catch (const std::exception& e) {
    err << "The JSON results could not be written: " << e.what() << '\n';
    return false;
  }
  return true;
}

}  // namespace regwfq::cli
