#include "ui/kept_files.h"

#include "inputs/raw_conditions.h"
#include "formats/line_file.h"

namespace regwfq::ui {

std::vector<formats::NamedFile> KeptFiles::ForReport() const {
  std::vector<formats::NamedFile> kept;
  if (loaded_) kept.push_back({*loaded_, "the file loaded, " + *loaded_, "the loaded file"});
  if (saved_) kept.push_back({*saved_, "the data file saved, " + *saved_, "the saved data file"});
  return kept;
}

std::optional<std::string> KeptFiles::SaveRefusal(const std::string& target) const {
  if (!loaded_ || !formats::IsSameFile(target, *loaded_)) return std::nullopt;
  // Told by content, as Load told it; a file that can no longer be read is no data to keep.
  try {
    if (analysis::IsDataFileContent(formats::ReadFileBytes(*loaded_))) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return formats::SameFileRefusal(
      {{*loaded_, "the CSV file loaded, " + *loaded_, "its raw observations"}},
      {{target, "The data file " + target, "the data file"}});
}

}  // namespace regwfq::ui
