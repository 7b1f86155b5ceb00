/*
 * Prints the summary when it is asked for and writes the JSON file through a
 * formats::ReplacingFile that is committed only after the whole text is written; any exception
 * while writing becomes a message on `err` and a false result.
 */
#include "cli_summary.h"

#include <string>

#include "analysis/results_json.h"
#include "analysis/results_summary.h"
#include "formats/replacing_file.h"

namespace regwfq::cli {

bool WriteResultOutputs(const Options& options, const analysis::AnalysisResults& results,
                        std::ostream& out, std::ostream& err) {
  if (options.summary) out << '\n' << analysis::FormatSummary(results) << std::flush;
  if (!options.json) return true;
  try {
    formats::ReplacingFile file(*options.json);
    file.File().WriteRaw(analysis::ResultsToJson(results));
    file.Commit();
  } catch (const std::exception& e) {
    err << "The JSON results could not be written: " << e.what() << '\n';
    return false;
  }
  return true;
}

}  // namespace regwfq::cli
