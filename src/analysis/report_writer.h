#pragma once

#include <string>
#include <string_view>

#include "formats/line_file.h"

namespace regwfq::analysis {

// Where the report's lines go. The run writes to a CP932 file; tests capture the lines.
class ReportWriter {
 public:
  virtual ~ReportWriter() = default;
  // Writes one line and its line end.
  virtual void WriteLine(std::string_view utf8_text) = 0;
  virtual void Close() = 0;
};

// The report file: created (or emptied) on construction, every line checked as it is ended.
class ReportFile final : public ReportWriter {
 public:
  explicit ReportFile(const std::string& path);
  void WriteLine(std::string_view utf8_text) override;
  void Close() override;

 private:
  formats::LineFile file_;
};

}  // namespace regwfq::analysis
