#pragma once

#include <string>

#include "formats/errors.h"
#include "formats/line_file.h"
#include "formats/user_message.h"

namespace regwfq::formats {

// A file that replaces `target` only once it is complete. Its content is formed in memory;
// Write() puts it on the disk under a new, unique name in the target's folder
// (.NAME.XXXXXXXX.tmp) and PutInPlace() renames that over the target. So the temporary file
// exists only while the content is written, a file of the target's name keeps its content
// until the rename, and a file not put in place is removed: a failed or cancelled write leaves
// the folder as it was. The temporary file is registered with TemporaryFiles meanwhile.
// A symbolic link is followed, as opening the name would: the file it leads to is replaced and
// the link stays a link. A target that exists but is not a regular file (a device, a pipe)
// cannot be replaced by a rename: it is opened at once, without waiting, and written directly.
class ReplacingFile {
 public:
  // Fails with EInOutError as creating the target itself would: a missing folder (3), a target
  // or folder that may not be written (5); a pipe nothing reads from fails with
  // EOutputNotReady. Nothing is created.
  explicit ReplacingFile(const std::string& target);
  ~ReplacingFile();  // Abandon()
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The content, in memory until it is written.
  LineFile& File() { return content_; }
  // Write() and PutInPlace().
  void Commit();
  // Writes the content under the temporary name and puts it on the disk (a device or pipe gets
  // it directly). A failure, a full disk or a file-size limit included, abandons the file
  // before the EInOutError goes on.
  void Write();
  // Renames the written file over the target (writing it first if that has not been done).
  void PutInPlace();
  // Removes the temporary file, if any; the target is left as it was. Nothing happens once the
  // file is in place.
  void Abandon() noexcept;

 private:
  void WriteTemporary();
  void WriteDirect();

  std::string target_;  // with symbolic links followed
  int direct_fd_ = -1;  // a target that is not a regular file, open from construction
  std::string temporary_;
  int temporary_slot_ = -1;
  LineFile content_;
  bool written_ = false;
  bool done_ = false;  // put in place or abandoned
};

// A target that exists but would make the writer wait: a named pipe nothing reads from, or a
// socket. The message names the file.
class EOutputNotReady : public EInOutError, public MessageCarrier {
 public:
  EOutputNotReady(int os_error, UserMessage message);
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace regwfq::formats
