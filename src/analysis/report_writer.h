#pragma once

#include <string>
#include <string_view>

#include "formats/replacing_file.h"

namespace regwfq::analysis {

// Where the report's lines go. The run writes to a CP932 file; tests capture the lines.
class ReportWriter {
 public:
  virtual ~ReportWriter() = default;  // a report not closed is dropped
  // Writes one line and its line end.
  virtual void WriteLine(std::string_view utf8_text) = 0;
  // Ends a complete report.
  virtual void Close() = 0;
};

// The report file: its lines are kept in memory, and Close() writes them beside the chosen name
// and puts them in place of a file of that name. A report dropped before its Close() leaves no
// file behind and an existing file as it was. Construction checks that the file can be made.
class ReportFile final : public ReportWriter {
 public:
  explicit ReportFile(const std::string& path);
  void WriteLine(std::string_view utf8_text) override;
  void Close() override;

 private:
  formats::ReplacingFile file_;
};

}  // namespace regwfq::analysis
