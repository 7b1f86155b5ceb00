/*
 * Keeps the paths recorded by Loaded and Saved and answers two questions from them: which files a
 * report must not replace, and whether a Save over the loaded file is refused. SaveRefusal reads
 * the loaded file again and tells its kind by content. ReportNameFor derives a report path from a
 * data file path.
 */
#include "ui/kept_files.h"

#include <filesystem>

#include "inputs/raw_conditions.h"
#include "formats/line_file.h"

namespace regwfq::ui {

using formats::MessageId;
using formats::UserMessage;

std::vector<formats::NamedFile> KeptFiles::ForReport() const {
  std::vector<formats::NamedFile> kept;
  if (loaded_) {
    kept.push_back({*loaded_, {MessageId::TheFileLoaded, {*loaded_}},
                    UserMessage(MessageId::TheLoadedFile)});
  }
  if (saved_) {
    kept.push_back({*saved_, {MessageId::TheDataFileSaved, {*saved_}},
                    UserMessage(MessageId::TheSavedDataFile)});
  }
  return kept;
}

std::optional<UserMessage> KeptFiles::SaveRefusal(const std::string& target) const {
  // Only a target that is the loaded file can ever be refused.
  if (!loaded_ || !formats::IsSameFile(target, *loaded_)) return std::nullopt;
  // Told by content, as Load told it; a file that can no longer be read is no data to keep.
  try {
    if (analysis::IsDataFileContent(formats::ReadFileBytes(*loaded_))) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return formats::SameFileRefusalMessage(
      {{*loaded_, {MessageId::TheCsvFileLoaded, {*loaded_}},
        UserMessage(MessageId::ItsRawObservations)}},
      {{target, {MessageId::TheDataFileToSave, {target}}, UserMessage(MessageId::TheDataFile)}});
}

std::string ReportNameFor(const std::string& data_file) {
  std::filesystem::path report(data_file);
  // replace_filename keeps the folder, and stem drops only the last extension, so a.b.txt gives
  // a.b_結果.txt.
  report.replace_filename(report.stem().string() + "_結果.txt");
  return report.string();
}

}  // namespace regwfq::ui
