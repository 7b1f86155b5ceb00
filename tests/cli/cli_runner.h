#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/temp_dir.h"

namespace regwfq::cli_testing {

struct CliResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string ShellQuoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// A fresh folder for one test: the current folder of the command, its outputs and files.
class CliSandbox {
 public:
  CliSandbox() : dir_("regwfq-cli-") {}
  CliSandbox(const CliSandbox&) = delete;
  CliSandbox& operator=(const CliSandbox&) = delete;

  const std::filesystem::path& dir() const { return dir_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

  // Runs regwfq-cli in the sandbox folder with the given arguments; `shell_prefix` runs in the
  // same shell first (such as "ulimit -f 1;").
  CliResult Run(const std::vector<std::string>& args, const std::string& shell_prefix = "") const {
    std::string command = "cd ";
    command.append(ShellQuoted(dir_.path().string()))
        .append(" && ")
        .append(shell_prefix)
        .append(" exec ")
        .append(ShellQuoted(REGWFQ_CLI_PATH));
    for (const std::string& arg : args) command.append(" ").append(ShellQuoted(arg));
    const auto out_path = dir_ / ".stdout";
    const auto err_path = dir_ / ".stderr";
    command.append(" >").append(ShellQuoted(out_path.string()));
    command.append(" 2>").append(ShellQuoted(err_path.string()));
    const int status = std::system(command.c_str());
    CliResult result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadBytes(out_path);
    result.err = ReadBytes(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return result;
  }

  // Starts regwfq-cli in the sandbox folder without waiting for it; Wait() collects it.
  pid_t Start(const std::vector<std::string>& args) const {
    const std::string out_path = (dir_ / ".stdout").string();
    const std::string err_path = (dir_ / ".stderr").string();
    std::vector<std::string> argv_strings = {REGWFQ_CLI_PATH};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_strings) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0 || chdir(dir_.path().c_str()) != 0) _exit(127);
      dup2(out, 1);
      dup2(err, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }

  // Waits for a command from Start(); exit_code is 128 + the signal when a signal ended it.
  CliResult Wait(pid_t pid) const {
    int status = 0;
    waitpid(pid, &status, 0);
    CliResult result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadBytes(dir_ / ".stdout");
    result.err = ReadBytes(dir_ / ".stderr");
    std::filesystem::remove(dir_ / ".stdout");
    std::filesystem::remove(dir_ / ".stderr");
    return result;
  }

  // The files the command left in the sandbox, by name.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  TempDir dir_;
};

}  // namespace regwfq::cli_testing
