#pragma once

#include <string>
#include <string_view>

namespace regwfq::analysis {

// Where the report's lines go, as the procedure forms them step by step. The run writes to a
// CP932 file (outputs/report_file.h); tests capture the lines.
class ReportWriter {
 public:
  virtual ~ReportWriter() = default;  // a report not closed is dropped
  // Writes one line and its line end.
  virtual void WriteLine(std::string_view utf8_text) = 0;
  // Ends a complete report.
  virtual void Close() = 0;
};

}  // namespace regwfq::analysis
