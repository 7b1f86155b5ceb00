#pragma once

#include <optional>
#include <string>

#include "formats/line_file.h"

namespace regwfq::formats {

// A file that replaces `target` only once it is complete. It is written under a new, unique
// name in the target's folder and renamed over the target by Commit(); until then a file of
// that name keeps its content, and a file never committed is removed, so a failed or
// cancelled write leaves the folder as it was.
// A symbolic link is followed, as opening the name would: the file it leads to is replaced and
// the link stays a link. A target that exists but is not a regular file (a device, a pipe)
// cannot be replaced by a rename and is written directly.
class ReplacingFile {
 public:
  // Fails with EInOutError as creating the target itself would: a missing folder (3), a target
  // or folder that may not be written (5).
  explicit ReplacingFile(const std::string& target);
  ~ReplacingFile();  // Abandon()
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  LineFile& File() { return *file_; }
  // Closes the file with its I/O checks, puts it on the disk and renames it over the target.
  // A failure abandons the file before the error goes on.
  void Commit();
  // Closes and removes the file written so far; the target is left as it was. Nothing happens
  // once committed.
  void Abandon() noexcept;

 private:
  std::string target_;     // with symbolic links followed
  std::string temporary_;  // empty when the target is written directly
  std::optional<LineFile> file_;
  bool committed_ = false;
};

}  // namespace regwfq::formats
