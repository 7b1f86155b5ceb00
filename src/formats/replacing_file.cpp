#include "formats/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string_view>

#include "formats/same_file.h"
#include "formats/temporary_files.h"

namespace regwfq::formats {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxNameKept = 200;  // room for the suffix within a 255-byte file name
constexpr int kNameAttempts = 100;

[[noreturn]] void ThrowIoError(int os_error) { throw EInOutError(IoResultFor(os_error, true)); }

// While a file is written, a file-size limit (SIGXFSZ) or a pipe whose reader has gone
// (SIGPIPE) would end the process without a word; ignored, the write fails with EFBIG or EPIPE
// and is reported as any other write error ("disk full" for the limit).
class QuietWriteSignals {
 public:
  QuietWriteSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &file_size_);
    ::sigaction(SIGPIPE, &ignore, &pipe_);
  }
  ~QuietWriteSignals() {
    ::sigaction(SIGXFSZ, &file_size_, nullptr);
    ::sigaction(SIGPIPE, &pipe_, nullptr);
  }
  QuietWriteSignals(const QuietWriteSignals&) = delete;
  QuietWriteSignals& operator=(const QuietWriteSignals&) = delete;

 private:
  struct sigaction file_size_ {};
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

// Opens a device or pipe for writing without waiting for a reader; from then on writes wait
// as usual, and a signal still ends the program meanwhile.
int OpenDirect(const std::string& target, const struct stat& existing) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == ENXIO) {
    throw EOutputNotReady(
        ENXIO, UserMessage(S_ISFIFO(existing.st_mode) ? MessageId::PipeWithoutReader
                                                      : MessageId::NotAFile,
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

std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += kChars[pick(device)];
  return suffix;
}

// Creates a new file of a name no other file has, beside the target, and opens it for writing.
// The name is registered before the file exists, so no moment leaves it unknown to a handler.
int CreateUniqueBeside(const fs::path& target, std::string* created, int* slot) {
  const std::string name = target.filename().string().substr(0, kMaxNameKept);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    fs::path candidate = target;
    candidate.replace_filename("." + name + "." + RandomSuffix() + ".tmp");
    *slot = TemporaryFiles::Register(candidate.c_str());
    // O_EXCL makes the name ours alone; 0666 lets the umask decide, as for any new file.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *created = candidate.string();
      return fd;
    }
    const int error = errno;
    TemporaryFiles::Forget(*slot);
    *slot = -1;
    if (error != EEXIST) ThrowIoError(error);
  }
  ThrowIoError(EEXIST);
}

}  // namespace

EOutputNotReady::EOutputNotReady(int os_error, UserMessage message)
    : EInOutError(IoResultFor(os_error, true)),
      MessageCarrier(std::move(message)),
      message_(Message().English()) {}

ReplacingFile::ReplacingFile(const std::string& target)
    : content_(LineFile::CreateInMemory(target)) {
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
      !S_ISDIR(existing.st_mode)) {
    // Opened by the name given: links such as /dev/stdout lead to a pipe only the kernel names.
    target_ = target;
    direct_fd_ = OpenDirect(target_, existing);
    return;
  }
  target_ = FollowLinks(target);
  bool exists = false;
  CheckReplaceable(target_, &existing, &exists);
}

ReplacingFile::~ReplacingFile() { Abandon(); }

void ReplacingFile::Commit() {
  Write();
  PutInPlace();
}

void ReplacingFile::Write() {
  if (written_ || done_) return;
  try {
    QuietWriteSignals quiet;
    if (direct_fd_ >= 0) {
      WriteDirect();
    } else {
      WriteTemporary();
    }
    written_ = true;
  } catch (...) {
    Abandon();
    throw;
  }
}

void ReplacingFile::WriteDirect() {
  WriteAllTo(direct_fd_, content_.Written());
  const int fd = direct_fd_;
  direct_fd_ = -1;
  if (::close(fd) != 0) ThrowIoError(errno);
}

void ReplacingFile::WriteTemporary() {
  struct stat existing {};
  bool exists = false;
  CheckReplaceable(target_, &existing, &exists);  // again: the run may have taken a while
  const int fd = CreateUniqueBeside(target_, &temporary_, &temporary_slot_);
  if (exists) {
    // The replacement keeps the old file's mode and, where allowed, its owner.
    ::fchmod(fd, existing.st_mode & 0777);
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
      // Only a privileged user may give a file away; the writer then owns it.
    }
  }
  try {
    WriteAllTo(fd, content_.Written());
    // On the disk before the rename, so a crash cannot leave an empty file in its place.
    if (::fsync(fd) != 0) ThrowIoError(errno);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) ThrowIoError(errno);
}

void ReplacingFile::PutInPlace() {
  if (done_) return;
  Write();
  if (!temporary_.empty()) {
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
      const int error = errno;
      Abandon();
      ThrowIoError(error);
    }
    TemporaryFiles::Forget(temporary_slot_);
    temporary_slot_ = -1;
    temporary_.clear();
  }
  done_ = true;
}

void ReplacingFile::Abandon() noexcept {
  if (done_) return;
  if (direct_fd_ >= 0) {
    ::close(direct_fd_);
    direct_fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  TemporaryFiles::Forget(temporary_slot_);
  temporary_slot_ = -1;
  done_ = true;  // nothing more to write or put in place
}

}  // namespace regwfq::formats
