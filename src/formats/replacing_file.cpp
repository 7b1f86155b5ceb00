#include "formats/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "formats/errors.h"

namespace regwfq::formats {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinks = 40;              // as the kernel allows when it follows them
constexpr std::size_t kMaxNameKept = 200;  // room for the suffix within a 255-byte file name
constexpr int kNameAttempts = 100;

[[noreturn]] void ThrowIoError(int os_error) { throw EInOutError(IoResultFor(os_error, true)); }

// The file a name leads to once every symbolic link on it is followed; a dangling link gives
// the name of the file it would create.
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::error_code ec;
    const fs::path link = fs::read_symlink(current, ec);
    if (ec) return current;
    current =
        link.is_absolute() ? link.string() : (fs::path(current).parent_path() / link).string();
  }
  ThrowIoError(ELOOP);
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
int CreateUniqueBeside(const fs::path& target, std::string* created) {
  const std::string name = target.filename().string().substr(0, kMaxNameKept);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    fs::path candidate = target;
    candidate.replace_filename("." + name + "." + RandomSuffix() + ".tmp");
    // O_EXCL makes the name ours alone; 0666 lets the umask decide, as for any new file.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *created = candidate.string();
      return fd;
    }
    if (errno != EEXIST) ThrowIoError(errno);
  }
  ThrowIoError(EEXIST);
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& target) : target_(FollowLinks(target)) {
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    file_.emplace(LineFile::CreateForWriting(target_));  // a folder fails here as it always did
    return;
  }
  // A read-only file is not to be replaced, just as it could not be overwritten.
  if (exists && ::access(target_.c_str(), W_OK) != 0) ThrowIoError(errno);
  const int fd = CreateUniqueBeside(target_, &temporary_);
  if (exists) {
    // The replacement keeps the old file's mode and, where allowed, its owner.
    ::fchmod(fd, existing.st_mode & 0777);
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
      // Only a privileged user may give a file away; the writer then owns it.
    }
  }
  try {
    file_.emplace(LineFile::AdoptForWriting(fd, temporary_));
  } catch (...) {
    Abandon();
    throw;
  }
}

ReplacingFile::~ReplacingFile() { Abandon(); }

void ReplacingFile::Commit() {
  if (committed_) return;
  try {
    file_->Close();
    if (!temporary_.empty()) {
      // On the disk before the rename, so a crash cannot leave an empty report in its place.
      const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) ThrowIoError(errno);
      const bool synced = ::fsync(fd) == 0;
      const int sync_error = errno;
      ::close(fd);
      if (!synced) ThrowIoError(sync_error);
      if (std::rename(temporary_.c_str(), target_.c_str()) != 0) ThrowIoError(errno);
      temporary_.clear();
    }
    committed_ = true;
  } catch (...) {
    Abandon();
    throw;
  }
}

void ReplacingFile::Abandon() noexcept {
  if (committed_) return;
  if (file_ && file_->IsOpen()) {
    try {
      file_->Close();
    } catch (...) {
      // The file is being dropped; its own error is of no interest.
    }
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace regwfq::formats
