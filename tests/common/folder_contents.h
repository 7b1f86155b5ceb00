#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

// Every entry of a folder by name: a file's bytes, or "-> target" for a symbolic link. Two
// snapshots compare equal only when no file changed and none came or went, temporary files
// included.
inline std::map<std::string, std::string> FolderContents(const std::filesystem::path& dir) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string& value = contents[entry.path().filename().string()];
    if (entry.is_symlink()) {
      value = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      value.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      value = "(folder)";
    }
  }
  return contents;
}
