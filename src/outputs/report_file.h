#pragma once

#include <string>
#include <string_view>

#include "formats/replacing_file.h"
#include "procedure/report_writer.h"

namespace regwfq::analysis {

// The report file: its lines go to a file beside the chosen name as they are written, and
// Close() puts it in place of a file of that name. A report dropped before its Close() leaves no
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
