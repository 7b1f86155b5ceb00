#include "formats/same_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "formats/errors.h"

namespace regwfq::formats {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows when it follows them

// What tells one file from another: device and inode, and for a name not taken yet the folder's
// device and inode with the name.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name_in_folder;

  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return {st.st_dev, st.st_ino, {}};
  std::string target;
  try {
    target = FollowLinks(path);
  } catch (const EInOutError&) {
    target = path;  // a loop of links: the name itself, which no one can open either
  }
  if (::stat(target.c_str(), &st) == 0) return {st.st_dev, st.st_ino, {}};
  const fs::path name(target);
  const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
  if (::stat(folder.c_str(), &st) == 0) return {st.st_dev, st.st_ino, name.filename().string()};
  // Not even the folder is there: the names compared as names, which is all they are.
  std::error_code ec;
  return {0, 0, fs::absolute(name, ec).lexically_normal().string()};
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether `folder`, its links followed, is the folder of this process's descriptors (that of
// the process, or of one of its threads).
bool IsOwnDescriptorFolder(const fs::path& folder) {
  char resolved[PATH_MAX];
  if (::realpath(folder.c_str(), resolved) == nullptr) return false;
  const std::string_view path(resolved);
  const std::string own = "/proc/" + std::to_string(::getpid());
  if (!path.starts_with(own)) return false;
  std::string_view rest = path.substr(own.size());
  if (rest == "/fd") return true;
  if (!rest.starts_with("/task/") || !rest.ends_with("/fd")) return false;
  rest = rest.substr(6, rest.size() - 9);
  return AllDigits(rest);
}

// The descriptor that `name` itself names, without following a link at its end.
std::optional<int> DescriptorAt(const fs::path& name) {
  const std::string leaf = name.filename().string();
  if (!AllDigits(leaf) || leaf.size() > 9) return std::nullopt;
  if (!IsOwnDescriptorFolder(name.has_parent_path() ? name.parent_path() : fs::path("."))) {
    return std::nullopt;
  }
  const int fd = std::stoi(leaf);
  if (::fcntl(fd, F_GETFD) == -1) throw EInOutError(IoResultFor(ENOENT, false));
  return fd;
}

}  // namespace

std::optional<int> DescriptorNamed(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    if (const std::optional<int> fd = DescriptorAt(current)) return fd;
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
    std::error_code ec;
    const fs::path link = fs::read_symlink(current, ec);
    if (ec) return std::nullopt;
    current =
        link.is_absolute() ? link.string() : (fs::path(current).parent_path() / link).string();
  }
  throw EInOutError(IoResultFor(ELOOP, true));
}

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
  throw EInOutError(IoResultFor(ELOOP, true));
}

bool IsSameFile(const std::string& a, const std::string& b) {
  return IdentityOf(a) == IdentityOf(b);
}

std::optional<UserMessage> SameFileRefusalMessage(const std::vector<NamedFile>& kept,
                                                  const std::vector<NamedFile>& written) {
  std::vector<FileIdentity> kept_ids;
  for (const NamedFile& file : kept) kept_ids.push_back(IdentityOf(file.path));
  std::vector<FileIdentity> written_ids;
  const auto refusal = [](const NamedFile& file, const NamedFile& other) {
    return UserMessage(MessageId::SameFile, {file.name, other.name, file.what, other.what});
  };
  for (const NamedFile& file : written) {
    const FileIdentity id = IdentityOf(file.path);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (kept_ids[i] == id) return refusal(file, kept[i]);
    }
    for (std::size_t i = 0; i < written_ids.size(); ++i) {
      if (written_ids[i] == id) return refusal(file, written[i]);
    }
    written_ids.push_back(id);
  }
  return std::nullopt;
}

std::optional<std::string> SameFileRefusal(const std::vector<NamedFile>& kept,
                                           const std::vector<NamedFile>& written) {
  const std::optional<UserMessage> refusal = SameFileRefusalMessage(kept, written);
  if (!refusal) return std::nullopt;
  return refusal->English();
}

}  // namespace regwfq::formats
