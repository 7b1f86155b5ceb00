/*
 * ReportFile passes each line and then a line end to its file, and closes the file only while it
 * is open.
 */
#include "analysis/report_writer.h"

namespace regwfq::analysis {

ReportFile::ReportFile(const std::string& path)
    : file_(formats::LineFile::CreateForWriting(path)) {}

void ReportFile::WriteLine(std::string_view utf8_text) {
  file_.Write(utf8_text);
  file_.WriteLineEnd();
}

void ReportFile::Close() {
  if (file_.IsOpen()) file_.Close();
}

}  // namespace regwfq::analysis
