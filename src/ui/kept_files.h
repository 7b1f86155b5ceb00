#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/same_file.h"

namespace regwfq::ui {

// The files the window's data came from or went to, which its commands must not destroy: the
// file last loaded (a data file, or a CSV file of raw observations) and the data file last
// saved.
class KeptFiles {
 public:
  void Loaded(const std::string& path) { loaded_ = last_ = path; }
  void Saved(const std::string& path) { saved_ = last_ = path; }

  // The file the window's data last came from or went to, if any.
  const std::optional<std::string>& DataFile() const { return last_; }

  // What a report must not replace: both files.
  std::vector<formats::NamedFile> ForReport() const;

  // The refusal of a Save over the file loaded when that holds raw observations, which the
  // data file could not give back; nullopt for any other name. Saving over a loaded data file
  // is the usual way of keeping one's edits.
  std::optional<formats::UserMessage> SaveRefusal(const std::string& target) const;

 private:
  std::optional<std::string> loaded_;
  std::optional<std::string> saved_;
  std::optional<std::string> last_;
};

// The report's name suggested for a data file: beside it, its name without the extension
// followed by "_結果.txt" (/data/morphine.txt gives /data/morphine_結果.txt).
std::string ReportNameFor(const std::string& data_file);

}  // namespace regwfq::ui
