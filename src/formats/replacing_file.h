#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "formats/errors.h"
#include "formats/line_file.h"
#include "formats/user_message.h"

namespace regwfq::formats {

// A file that replaces `target` only once it is complete. Its content goes, through a fixed
// buffer, to a new file of a unique name in the target's folder (.NAME.XXXXXXXX.tmp) as it is
// written, so memory stays bounded whatever the file's size; PutInPlace() renames that over the
// target. A file of the target's name keeps its content until the rename, and a file not put in
// place is removed: a failed or cancelled write leaves the folder as it was. The temporary file
// is registered with TemporaryFiles meanwhile, so that a signal handler removes it too.
// A symbolic link is followed, as opening the name would: the file it leads to is replaced and
// the link stays a link. A target that cannot take a file beside it gets the content spooled to
// an unlinked file in $TMPDIR (or /tmp) and copied to it when put in place: a device or pipe
// (opened at once, without waiting), or a descriptor this process has open, named as
// /dev/stdout, /dev/fd/N or /proc/self/fd/N, which is written where it stands (at its offset,
// or at the end when it appends) rather than having the file behind it replaced.
class ReplacingFile {
 public:
  // Fails with EInOutError as creating the target itself would: a missing folder (3), a target
  // or folder that may not be written (5), a descriptor that is not open (2); a pipe nothing
  // reads from fails with EOutputNotReady. Nothing is left behind.
  explicit ReplacingFile(const std::string& target);
  ~ReplacingFile();  // Abandon()
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The content, written on as it comes; a full disk or a file-size limit throws EInOutError
  // (101) here already, or at Finish().
  LineFile& File() { return content_; }
  // Finish() and PutInPlace(), for a file on its own.
  void Commit();
  // Hands on what is buffered and puts the temporary file on the disk, keeping the old file's
  // mode and, where allowed, its owner. A failure abandons the file before the EInOutError goes
  // on.
  void Finish();
  // Puts the finished file in place (finishing it first if that has not been done).
  void PutInPlace();
  // Removes the temporary file, if any; the target is left as it was. Nothing happens once the
  // file is in place.
  void Abandon() noexcept;

  // Whether writing the content has failed.
  bool Failed() const { return content_.Failed(); }
  // Whether the content goes to a device, pipe or descriptor rather than replacing a file.
  bool WritesDirectly() const { return direct_fd_ >= 0; }

 private:
  friend void PutInPlaceTogether(std::span<ReplacingFile* const>, const std::function<void()>&,
                                 std::size_t*);
  void OpenBeside();
  void FinishTemporary();
  void Rename(bool keep_backup);
  void CopyToDirect();
  void DropBackup() noexcept;
  void PutBackOld() noexcept;

  std::string target_;  // with symbolic links followed
  int direct_fd_ = -1;  // a device, pipe or descriptor, open from construction
  int fd_ = -1;         // the temporary file beside the target, or the spool of a direct target
  std::string temporary_;
  int temporary_slot_ = -1;
  // How a renamed file of a group is undone while the group is put in place: the old file,
  // kept under a hidden name, put back; or the new file, where there was none, removed.
  enum class Undo { None, Remove, Restore };
  Undo undo_ = Undo::None;
  std::string backup_;
  int backup_slot_ = -1;
  int put_back_slot_ = -1;
  bool renamed_ = false;
  LineFile content_;
  bool finished_ = false;
  bool done_ = false;  // put in place or abandoned
};

// Puts every file in place together or none: each is finished first; then the files beside
// their targets are renamed over them, each old file kept under a hidden name meanwhile; then
// the devices, pipes and descriptors get their content. When a step fails, every file already
// renamed is put back (a target that did not exist is removed again), every file is abandoned,
// `*failed` is the index of the file that failed, and its error goes on. `placed` is called once
// every file is in place, before the old files are dropped: a signal handler learns there that
// it must no longer put them back.
void PutInPlaceTogether(std::span<ReplacingFile* const> files,
                        const std::function<void()>& placed = {}, std::size_t* failed = nullptr);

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
