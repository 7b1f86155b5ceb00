#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/user_message.h"

namespace regwfq::formats {

// The file a name leads to once every symbolic link on it is followed, as opening the name
// would; a dangling link gives the name of the file it would create. A loop of links throws
// EInOutError.
std::string FollowLinks(const std::string& path);

// The descriptor of this process that `path` leads to, through symbolic links, as /dev/stdout,
// /dev/fd/N, /proc/self/fd/N and /proc/<its own id>/fd/N do; nullopt for any other name. Such a
// name of a descriptor that is not open throws EInOutError (2, not found).
std::optional<int> DescriptorNamed(const std::string& path);

// A file that a run reads or writes, as the user named it.
struct NamedFile {
  std::string path;
  UserMessage name;  // how a message names it: "--output r.txt", "the file loaded, d.txt"
  UserMessage what;  // what it holds: "the report", "the data file"
};

// Whether two names lead to the same file: the same device and inode, through symbolic and
// hard links; for a name not taken yet, the same name in the same folder.
bool IsSameFile(const std::string& a, const std::string& b);

// The refusal of a run in which a file to be written is the same file as a file it reads or
// keeps (`kept`) or as another file it writes: the message names both. nullopt when every file
// written is a file of its own. Asked before anything is written.
std::optional<UserMessage> SameFileRefusalMessage(const std::vector<NamedFile>& kept,
                                                  const std::vector<NamedFile>& written);

// The same in English, as regwfq-cli says it.
std::optional<std::string> SameFileRefusal(const std::vector<NamedFile>& kept,
                                           const std::vector<NamedFile>& written);

}  // namespace regwfq::formats
