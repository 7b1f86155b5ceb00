#include "formats/replacing_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include "formats/same_file.h"
#include "formats/temporary_files.h"

namespace regwfq::formats {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxNameKept = 200;  // room for the suffix within a 255-byte file name
constexpr int kNameAttempts = 100;
constexpr std::size_t kCopyBuffer = std::size_t{64} * 1024;

[[noreturn]] void ThrowIoError(int os_error) { throw EInOutError(IoResultFor(os_error, true)); }

// While any file is being written, a file-size limit (SIGXFSZ) would end the process without a
// word; ignored, the write fails with EFBIG and is reported as a full disk. Counted, as the
// files of a run live side by side.
std::mutex g_quiet_mutex;
int g_quiet_count = 0;
struct sigaction g_file_size_before {};

void QuietFileSizeSignal() {
  const std::lock_guard lock(g_quiet_mutex);
  if (g_quiet_count++ > 0) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, &g_file_size_before);
}

void RestoreFileSizeSignal() noexcept {
  const std::lock_guard lock(g_quiet_mutex);
  if (--g_quiet_count == 0) ::sigaction(SIGXFSZ, &g_file_size_before, nullptr);
}

// A pipe whose reader has gone (SIGPIPE) would end the process without a word while a device
// or pipe gets its content; ignored, the write fails with EPIPE and is reported.
class QuietPipeSignal {
 public:
  QuietPipeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &pipe_);
  }
  ~QuietPipeSignal() { ::sigaction(SIGPIPE, &pipe_, nullptr); }
  QuietPipeSignal(const QuietPipeSignal&) = delete;
  QuietPipeSignal& operator=(const QuietPipeSignal&) = delete;

 private:
  struct sigaction pipe_ {};
};

void WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowIoError(errno);
    if (n == 0) ThrowIoError(EIO);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

fs::path FolderOf(const std::string& target) {
  const fs::path name(target);
  return name.has_parent_path() ? name.parent_path() : fs::path(".");
}

// Fails as creating the target would: a folder that is missing or may not be written, a
// target that is a folder or read-only (it is not to be replaced, just as it could not be
// overwritten). Fills `existing` when the target is there.
void CheckReplaceable(const std::string& target, struct stat* existing, bool* exists) {
  *exists = ::stat(target.c_str(), existing) == 0;
  if (*exists) {
    if (S_ISDIR(existing->st_mode)) ThrowIoError(EISDIR);
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) ThrowIoError(errno);
  }
  const fs::path folder = FolderOf(target);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) ThrowIoError(errno);
  if (!S_ISDIR(st.st_mode)) ThrowIoError(ENOTDIR);
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) ThrowIoError(errno);
}

// A pipe or socket whose reader has gone, or that nothing reads from, is refused at once.
void CheckHasReader(int fd, const std::string& target, const struct stat& st) {
  if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)) return;
  pollfd query{fd, POLLOUT, 0};
  if (::poll(&query, 1, 0) == 1 && (query.revents & POLLERR) != 0) {
    throw EOutputNotReady(EPIPE, UserMessage(S_ISFIFO(st.st_mode) ? MessageId::PipeWithoutReader
                                                                  : MessageId::NotAFile,
                                             {target}));
  }
}

// Opens a device or pipe for writing without waiting for a reader; from then on writes wait
// as usual, and a signal still ends the program meanwhile.
int OpenDirect(const std::string& target, const struct stat& existing) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == ENXIO) {
    throw EOutputNotReady(
        ENXIO,
        UserMessage(S_ISFIFO(existing.st_mode) ? MessageId::PipeWithoutReader : MessageId::NotAFile,
                    {target}));
  }
  if (fd < 0) ThrowIoError(errno);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    ThrowIoError(error);
  }
  return fd;
}

// A copy of a descriptor this process has open, to be written where it stands. One open only
// for reading cannot take the content.
int DuplicateForWriting(int fd, const std::string& target) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) ThrowIoError(errno);
  if ((flags & O_ACCMODE) == O_RDONLY) ThrowIoError(EACCES);
  struct stat st {};
  if (::fstat(fd, &st) != 0) ThrowIoError(errno);
  if (S_ISDIR(st.st_mode)) ThrowIoError(EISDIR);
  CheckHasReader(fd, target, st);
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (copy < 0) ThrowIoError(errno);
  return copy;
}

// An unlinked file to hold what a device, pipe or descriptor gets once the run is complete; it
// vanishes with the process, whatever ends it.
int OpenSpool() {
  const char* tmpdir = std::getenv("TMPDIR");
  int error = 0;
  for (const char* folder : {tmpdir, "/tmp"}) {
    if (folder == nullptr || *folder == '\0') continue;
    const int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    error = errno;
    if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) continue;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string name = std::string(folder) + "/.regwfq-spool.XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named < 0) {
      error = errno;
      continue;
    }
    ::unlink(name.c_str());
    return named;
  }
  ThrowIoError(error);
}

std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += kChars[pick(device)];
  return suffix;
}

// A new hidden name beside the target: .NAME.XXXXXXXX.tmp.
std::string NameBeside(const fs::path& target) {
  const std::string name = target.filename().string().substr(0, kMaxNameKept);
  fs::path candidate = target;
  candidate.replace_filename("." + name + "." + RandomSuffix() + ".tmp");
  return candidate.string();
}

// Creates a new file of a name no other file has, beside the target, and opens it for writing.
// The name is registered before the file exists, so no moment leaves it unknown to a handler.
int CreateUniqueBeside(const fs::path& target, std::string* created, int* slot) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = NameBeside(target);
    *slot = TemporaryFiles::Register(candidate.c_str());
    // O_EXCL makes the name ours alone; 0666 lets the umask decide, as for any new file.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *created = candidate;
      return fd;
    }
    const int error = errno;
    TemporaryFiles::Forget(*slot);
    *slot = -1;
    if (error != EEXIST) ThrowIoError(error);
  }
  ThrowIoError(EEXIST);
}

// Gives the old file `target` the second name `backup`: a hard link, or where the file system
// has none, the file moved there. 0 or the error number.
int KeepUnder(const std::string& target, const std::string& backup) {
  if (::link(target.c_str(), backup.c_str()) == 0) return 0;
  const int error = errno;
  if (error == EEXIST) return error;
  if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  return errno == EEXIST ? EEXIST : error;
}

}  // namespace

EOutputNotReady::EOutputNotReady(int os_error, UserMessage message)
    : EInOutError(IoResultFor(os_error, true)),
      MessageCarrier(std::move(message)),
      message_(Message().English()) {}

ReplacingFile::ReplacingFile(const std::string& target)
    : content_(LineFile::OnDescriptor(-1, target)) {
  QuietFileSizeSignal();
  try {
    struct stat existing {};
    if (const std::optional<int> open = DescriptorNamed(target)) {
      direct_fd_ = DuplicateForWriting(*open, target);
    } else if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
               !S_ISDIR(existing.st_mode)) {
      direct_fd_ = OpenDirect(target, existing);
    } else {
      target_ = FollowLinks(target);
      bool exists = false;
      CheckReplaceable(target_, &existing, &exists);
      OpenBeside();
      // No more readable while it is written than the file it replaces.
      if (exists) ::fchmod(fd_, existing.st_mode & 0777);
    }
    if (direct_fd_ >= 0) fd_ = OpenSpool();
  } catch (...) {
    Abandon();
    RestoreFileSizeSignal();
    throw;
  }
  content_ = LineFile::OnDescriptor(fd_, target);
}

ReplacingFile::~ReplacingFile() {
  Abandon();
  RestoreFileSizeSignal();
}

void ReplacingFile::OpenBeside() {
  fd_ = CreateUniqueBeside(target_, &temporary_, &temporary_slot_);
}

void ReplacingFile::Commit() { PutInPlace(); }

void ReplacingFile::PutInPlace() {
  ReplacingFile* self = this;
  PutInPlaceTogether({&self, 1});
}

void ReplacingFile::Finish() {
  if (finished_ || done_) return;
  try {
    content_.Flush();
    if (direct_fd_ < 0) FinishTemporary();
    finished_ = true;
  } catch (...) {
    Abandon();
    throw;
  }
}

void ReplacingFile::FinishTemporary() {
  struct stat existing {};
  bool exists = false;
  CheckReplaceable(target_, &existing, &exists);  // again: the run may have taken a while
  if (exists) {
    // The replacement keeps the old file's mode and, where allowed, its owner.
    ::fchmod(fd_, existing.st_mode & 0777);
    if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
      // Only a privileged user may give a file away; the writer then owns it.
    }
  }
  // On the disk before the rename, so a crash cannot leave an empty file in its place.
  if (::fsync(fd_) != 0) ThrowIoError(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) ThrowIoError(errno);
}

// Renames the finished file over the target. Within a group the old file keeps a second, hidden
// name until the group is complete, and a handler is told how to put it back: the put-back is
// registered before the old file has its second name, so no moment leaves it unknown.
void ReplacingFile::Rename(bool keep_backup) {
  struct stat st {};
  const bool exists = ::lstat(target_.c_str(), &st) == 0;
  // A folder that took the target's name meanwhile is not moved aside, nor replaced.
  if (exists && S_ISDIR(st.st_mode)) ThrowIoError(EISDIR);
  if (keep_backup && !exists) {
    undo_ = Undo::Remove;
    put_back_slot_ = TemporaryFiles::RegisterPutBack(nullptr, target_.c_str());
  }
  for (int attempt = 0; keep_backup && undo_ == Undo::None && attempt < kNameAttempts; ++attempt) {
    const std::string candidate = NameBeside(target_);
    backup_slot_ = TemporaryFiles::Register(candidate.c_str());
    put_back_slot_ = TemporaryFiles::RegisterPutBack(candidate.c_str(), target_.c_str());
    const int error = KeepUnder(target_, candidate);
    if (error == 0) {
      backup_ = candidate;
      undo_ = Undo::Restore;
      break;
    }
    DropBackup();
    if (error != EEXIST) break;  // no second name to be had: replaced without one
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) ThrowIoError(errno);
  TemporaryFiles::Forget(temporary_slot_);
  temporary_slot_ = -1;
  temporary_.clear();
  renamed_ = true;
}

// Copies the spooled content to the device, pipe or descriptor, after what this process has
// written there itself. A regular file behind a descriptor is cut back to where it stood when
// the copy fails.
void ReplacingFile::CopyToDirect() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  struct stat st {};
  const bool regular = ::fstat(direct_fd_, &st) == 0 && S_ISREG(st.st_mode);
  const off_t start = regular ? ::lseek(direct_fd_, 0, SEEK_CUR) : -1;
  const bool appends = (::fcntl(direct_fd_, F_GETFL) & O_APPEND) != 0;
  const bool at_end = regular && (appends || start >= st.st_size);
  try {
    if (::lseek(fd_, 0, SEEK_SET) != 0) ThrowIoError(errno);
    char buffer[kCopyBuffer];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ThrowIoError(errno);
      if (n == 0) break;
      WriteAllTo(direct_fd_, std::string_view(buffer, static_cast<std::size_t>(n)));
    }
  } catch (...) {
    if (at_end && ::ftruncate(direct_fd_, appends ? st.st_size : start) == 0 && !appends) {
      ::lseek(direct_fd_, start, SEEK_SET);
    }
    throw;
  }
  const int fd = direct_fd_;
  direct_fd_ = -1;
  ::close(fd_);
  fd_ = -1;
  if (::close(fd) != 0) ThrowIoError(errno);
}

void ReplacingFile::PutBackOld() noexcept {
  if (!renamed_ || undo_ == Undo::None) return;
  TemporaryFiles::PutBack(undo_ == Undo::Restore ? backup_.c_str() : nullptr, target_.c_str());
  renamed_ = false;
}

void ReplacingFile::DropBackup() noexcept {
  TemporaryFiles::ForgetPutBack(put_back_slot_);
  put_back_slot_ = -1;
  undo_ = Undo::None;
  if (!backup_.empty()) {
    ::unlink(backup_.c_str());
    backup_.clear();
  }
  TemporaryFiles::Forget(backup_slot_);
  backup_slot_ = -1;
}

void ReplacingFile::Abandon() noexcept {
  if (done_) return;
  for (int* fd : {&direct_fd_, &fd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  TemporaryFiles::Forget(temporary_slot_);
  temporary_slot_ = -1;
  DropBackup();
  done_ = true;  // nothing more to write or put in place
}

void PutInPlaceTogether(std::span<ReplacingFile* const> files, const std::function<void()>& placed,
                        std::size_t* failed) {
  QuietPipeSignal quiet;
  std::size_t current = 0;
  try {
    for (current = 0; current < files.size(); ++current) files[current]->Finish();
    // A single rename replaces all or nothing by itself; a group keeps the old files.
    const bool group = files.size() > 1;
    for (current = 0; current < files.size(); ++current) {
      ReplacingFile& file = *files[current];
      if (!file.done_ && !file.WritesDirectly()) file.Rename(group);
    }
    // Last, as what a device or pipe got cannot be taken back.
    for (current = 0; current < files.size(); ++current) {
      ReplacingFile& file = *files[current];
      if (!file.done_ && file.WritesDirectly()) file.CopyToDirect();
    }
  } catch (...) {
    for (std::size_t i = files.size(); i-- > 0;) files[i]->PutBackOld();
    for (ReplacingFile* file : files) file->Abandon();
    if (failed != nullptr) *failed = current;
    throw;
  }
  if (placed) placed();
  for (ReplacingFile* file : files) {
    file->DropBackup();
    file->renamed_ = false;
    file->done_ = true;
  }
}

}  // namespace regwfq::formats
