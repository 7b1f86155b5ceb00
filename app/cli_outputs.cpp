/*
 * Holds one optional ReplacingFile per output and commits them together at the end of a run. Open
 * creates the write-data, JSON and figure files beforehand, while CreateReport creates the report
 * only when the run asks for it. MadeOutputs lists the files made so far in a fixed order, used
 * both to name a failed output and to put every file in place. PutInPlace abandons every file if
 * standard output has failed, so the outputs appear together or not at all.
 */
#include "cli_outputs.h"

#include <exception>
#include <ostream>
#include <utility>
#include <vector>

#include "formats/errors.h"
#include "interrupt_signals.h"
#include "standard_output.h"

namespace regwfq::cli {

namespace {

// The lines of the report go to a file that RunOutputs puts in place with the others.
class HeldReport final : public analysis::ReportWriter {
 public:
  explicit HeldReport(formats::ReplacingFile& file) : file_(file) {}
  // Each line is written as given followed by a line end; Close does nothing, since the file is
  // committed only by PutInPlace.
  void WriteLine(std::string_view utf8_text) override {
    file_.File().Write(utf8_text);
    file_.File().WriteLineEnd();
  }
  void Close() override {}

 private:
  formats::ReplacingFile& file_;
};

void Tell(std::ostream& err, const std::string& name, const std::exception& e) {
  err << name << ": " << formats::ErrorDisplayText(e.what()) << '\n';
}

}  // namespace

// Stops at the first file that cannot be created, naming it on err; files created before it stay
// held. The report is not opened here.
bool RunOutputs::Open(std::ostream& err) {
  const std::pair<const std::optional<std::string>*, std::optional<formats::ReplacingFile>*>
      outputs[] = {
          {&options_.write_data, &data_}, {&options_.json, &json_}, {&options_.plot, &plot_}};
  for (const auto& [name, file] : outputs) {
    if (!*name) continue;
    try {
      file->emplace(**name);
    } catch (const std::exception& e) {
      Tell(err, **name, e);
      return false;
    }
  }
  return true;
}

std::unique_ptr<analysis::ReportWriter> RunOutputs::CreateReport(const std::string& path) {
  report_.emplace(path);
  return std::make_unique<HeldReport>(*report_);
}

std::vector<RunOutputs::Made> RunOutputs::MadeOutputs() {
  std::vector<Made> made;
  const std::pair<const std::optional<std::string>*, std::optional<formats::ReplacingFile>*>
      outputs[] = {{&options_.write_data, &data_},
                   {&options_.output, &report_},
                   {&options_.json, &json_},
                   {&options_.plot, &plot_}};
  for (const auto& [name, file] : outputs) {
    if (*file) made.push_back({**name, &**file});
  }
  return made;
}

std::optional<std::string> RunOutputs::FailedOutput() {
  for (const Made& output : MadeOutputs()) {
    if (output.file->Failed()) return output.name;
  }
  return std::nullopt;
}

bool RunOutputs::PutInPlace(std::ostream& err) {
  const std::vector<Made> made = MadeOutputs();
  std::vector<formats::ReplacingFile*> files;
  for (const Made& output : made) files.push_back(output.file);
  // What the run printed is all there, or nothing is written.
  if (!files.empty() && StandardOutputFailed(err, "no file was written")) {
    for (formats::ReplacingFile* file : files) file->Abandon();
    return false;
  }
  std::size_t failed = 0;
  try {
    formats::PutInPlaceTogether(files, OutputsPutInPlace, &failed);
  } catch (const std::exception& e) {
    // PutInPlaceTogether sets failed to the failing file's index; files was built from made in the
    // same order, so the index names the right output.
    Tell(err, made[failed].name, e);
    return false;
  }
  return true;
}

}  // namespace regwfq::cli
