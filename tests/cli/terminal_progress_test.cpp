// The progress line of a whole analysis, with standard error on a pseudo-terminal. With standard
// error on a file (every other command-line test) nothing extra appears: the golden tests check
// that standard error stays empty.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace regwfq::cli_testing {
namespace {

struct TerminalRun {
  int exit_code = -1;
  std::string terminal;  // all that reached the terminal (standard error)
};

// Runs regwfq-cli in the sandbox with standard error (and input) on a new pseudo-terminal and
// standard output on the file .stdout. Once the terminal shows `signalAfter`, the command gets
// SIGINT.
TerminalRun RunOnTerminal(const CliSandbox& sandbox, const std::vector<std::string>& args,
                          const std::string& signalAfter = "") {
  std::vector<std::string> argv_strings = {REGWFQ_CLI_PATH};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out_path = (sandbox / ".stdout").string();
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || chdir(sandbox.dir().c_str()) != 0) _exit(127);
    dup2(out, 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  TerminalRun run;
  if (pid < 0) return run;
  char buffer[4096];
  bool signalled = signalAfter.empty();
  for (;;) {
    if (!signalled && run.terminal.find(signalAfter) != std::string::npos) {
      kill(pid, SIGINT);
      signalled = true;
    }
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      run.terminal.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child has closed the terminal
    }
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Golden(const char* extension) {
  return std::string(REGWFQ_TEST_DATA_DIR) + "/golden/howell" + extension;
}

TEST(CliTerminalProgressTest, OneLineUpdatedAndClearedAtTheEnd) {
  CliSandbox sandbox;
  const TerminalRun run = RunOnTerminal(sandbox, {Golden(".txt"), "--output", "report.txt"});
  ASSERT_EQ(run.exit_code, 0) << run.terminal;
  // Five conditions: the F test, then three q searches; the pace of the first estimates the rest.
  EXPECT_NE(run.terminal.find("\rF test, 0:00 elapsed\033[K"), std::string::npos) << run.terminal;
  EXPECT_NE(run.terminal.find("\rq searches 0 of 3 done, "), std::string::npos);
  EXPECT_NE(run.terminal.find("q searches 1 of 3 done, "), std::string::npos);
  EXPECT_NE(run.terminal.find(" left\033[K"), std::string::npos);
  EXPECT_NE(run.terminal.find("\rq searches 3 of 3 done, "), std::string::npos);
  // Every drawing starts at the line's head, so the terminal keeps one line, erased at the end.
  EXPECT_EQ(run.terminal.find('\n'), std::string::npos) << run.terminal;
  ASSERT_GE(run.terminal.size(), 4u);
  EXPECT_EQ(run.terminal.substr(run.terminal.size() - 4), "\r\033[K");
  EXPECT_EQ(ReadBytes(sandbox / "report.txt"), ReadBytes(Golden(".expected")));
  EXPECT_EQ(ReadBytes(sandbox / ".stdout"),
            "Calculation ended...Output File = " + (sandbox / "report.txt").string() + "\n");
}

TEST(CliTerminalProgressTest, LogLinesAreLeftAlone) {
  CliSandbox sandbox;
  const TerminalRun run =
      RunOnTerminal(sandbox, {Golden(".txt"), "--output", "report.txt", "--log"});
  ASSERT_EQ(run.exit_code, 0) << run.terminal;
  EXPECT_EQ(run.terminal.rfind("Calculation Started\r\n", 0), 0u) << run.terminal;
  EXPECT_EQ(run.terminal.find("q searches"), std::string::npos);
  EXPECT_EQ(run.terminal.find('\033'), std::string::npos);
}

TEST(CliTerminalProgressTest, AnInterruptedRunClearsTheLineBeforeItsMessage) {
  // 1000 conditions: seconds of searches, so the signal comes while the line is shown.
  CliSandbox sandbox;
  std::string data = "2\r\n3\r\n1000\r\n";
  for (int i = 1; i <= 1000; ++i)
    data += "c" + std::to_string(i) + "\r\n" + std::to_string(i) + "\r\n";
  WriteBytes(sandbox / "d.txt", data);
  const TerminalRun run =
      RunOnTerminal(sandbox, {"d.txt", "--output", "report.txt"}, "q searches 0 of 998 done");
  EXPECT_EQ(run.exit_code, 130) << run.terminal;
  const std::string message = "Interrupted; no file was written\r\n";
  ASSERT_GE(run.terminal.size(), message.size() + 4);
  EXPECT_EQ(run.terminal.substr(run.terminal.size() - message.size() - 4), "\r\033[K" + message)
      << run.terminal;
}

}  // namespace
}  // namespace regwfq::cli_testing
