/*
 * Writes report lines, each followed by a line end, into a ReplacingFile that Close commits.
 */
#include "outputs/report_file.h"

namespace regwfq::analysis {

ReportFile::ReportFile(const std::string& path) : file_(path) {}

void ReportFile::WriteLine(std::string_view utf8_text) {
  file_.File().Write(utf8_text);
  file_.File().WriteLineEnd();
}

void ReportFile::Close() { file_.Commit(); }

}  // namespace regwfq::analysis
