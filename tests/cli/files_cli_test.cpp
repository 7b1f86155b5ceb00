// Where regwfq-cli's outputs go when the name is not a plain file: a descriptor it has open
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written where it stands; the outputs of a run go
// in together or not at all; standard output is checked like any file; SIGHUP is SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cli_runner.h"
#include "common/folder_contents.h"

namespace regwfq::cli_testing {
namespace {

using Snapshot = std::map<std::string, std::string>;

const std::string kMorphineData =
    "32\r\n8\r\n5\r\nMS\r\n4\r\nMM\r\n10\r\nSS\r\n11\r\nSM\r\n24\r\nMcM\r\n29\r\n";
const std::string kFourScores = "A,1\r\nA,2\r\nB,3\r\nB,5\r\n";

// Runs `script` with sh in the sandbox, $CLI naming regwfq-cli; its standard error is kept, its
// standard output goes where the script sends it.
CliResult Shell(const CliSandbox& sandbox, const std::string& script) {
  const std::string err = (sandbox / ".stderr").string();
  const std::string command = "cd " + ShellQuoted(sandbox.dir().string()) +
                              " && CLI=" + ShellQuoted(REGWFQ_CLI_PATH) + " && export CLI && (" +
                              script + ") 2>" + ShellQuoted(err);
  const int status = std::system(command.c_str());
  CliResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = ReadBytes(err);
  std::filesystem::remove(err);
  return result;
}

// The report and final line of a run of kMorphineData, as written to a file.
std::string ReportAndFinalLine(const std::string& name) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt", kMorphineData);
  const CliResult result = sandbox.Run({"d.txt", "--output", "r.txt"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return ReadBytes(sandbox / "r.txt") + "Calculation ended...Output File = " + name + "\n";
}

// An output named by a descriptor that standard output holds is written there, after what is
// already there, rather than replacing the file standard output leads to: a header and footer
// written around the run stay, and so does a log that standard output appends to.
TEST(CliDescriptorTest, AnOutputThroughStandardOutputKeepsWhatIsAround) {
  for (const std::string name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    SCOPED_TRACE(name);
    const std::string report = ReportAndFinalLine(name);
    CliSandbox sandbox;
    WriteBytes(sandbox / "d.txt", kMorphineData);
    WriteBytes(sandbox / "log.txt", "LOG\n");
    CliResult result = Shell(
        sandbox, "{ echo HEADER; $CLI d.txt --output " + name + "; echo FOOTER; } > combined.txt");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(ReadBytes(sandbox / "combined.txt"), "HEADER\n" + report + "FOOTER\n");
    result = Shell(sandbox, "$CLI d.txt --output " + name + " >> log.txt");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(ReadBytes(sandbox / "log.txt"), "LOG\n" + report);
    result = Shell(sandbox, "$CLI d.txt --output " + name + " | cat > piped.txt");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(ReadBytes(sandbox / "piped.txt"), report);
  }
}

// --write-data /dev/stdout: the groups and the table --raw prints, then the data file.
TEST(CliDescriptorTest, TheDataFileThroughStandardOutputFollowsWhatRawPrints) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "x.csv", kFourScores);
  const CliResult to_file = sandbox.Run({"--raw", "x.csv", "--write-data", "w.txt"});
  ASSERT_EQ(to_file.exit_code, 0) << to_file.err;
  WriteBytes(sandbox / "log.txt", "LOG\n");
  const CliResult result = Shell(sandbox, "$CLI --raw x.csv --write-data /dev/stdout >> log.txt");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(ReadBytes(sandbox / "log.txt"), "LOG\n" + to_file.out + ReadBytes(sandbox / "w.txt"));
}

// A run that fails writes nothing through the descriptor either.
TEST(CliDescriptorTest, AFailedRunWritesNothingThere) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt", kMorphineData);
  const CliResult result = Shell(
      sandbox,
      "{ echo HEADER; $CLI d.txt --alpha abc --output /dev/stdout --json j.json; echo FOOTER; }"
      " > combined.txt");
  EXPECT_EQ(result.exit_code, 0) << "the shell's, after FOOTER";
  EXPECT_NE(result.err.find("abc"), std::string::npos) << result.err;
  EXPECT_EQ(ReadBytes(sandbox / "combined.txt"), "HEADER\nFOOTER\n");
  EXPECT_EQ(sandbox.Files(), (std::vector<std::string>{"combined.txt", "d.txt"}));
}

// Two outputs through one descriptor, or an output through the descriptor of a file the run
// reads, are the same file by another name: refused before anything is read or written.
TEST(CliDescriptorTest, OneDescriptorByTwoNamesIsOneFile) {
  const struct {
    std::string script;
    std::string message;
  } cases[] = {
      {"$CLI d.txt --output /dev/stdout --json /dev/fd/1 > out.txt",
       "--json /dev/fd/1 is the same file as --output /dev/stdout"},
      {"$CLI --raw x.csv --write-data /proc/self/fd/1 --output /dev/stdout | cat > out.txt",
       "--output /dev/stdout is the same file as --write-data /proc/self/fd/1"},
      {"$CLI d.txt --output /dev/stdout >> d.txt",
       "--output /dev/stdout is the same file as "
       "DATAFILE d.txt"},
      {"$CLI d.txt --output r.txt --json /dev/fd/3 3>>d.txt",
       "--json /dev/fd/3 is the same file as DATAFILE d.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    CliSandbox sandbox;
    WriteBytes(sandbox / "d.txt", kMorphineData);
    WriteBytes(sandbox / "x.csv", kFourScores);
    const CliResult result = Shell(sandbox, c.script);
    EXPECT_NE(result.err.find("regwfq-cli: " + c.message), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes(sandbox / "d.txt"), kMorphineData);
    EXPECT_FALSE(std::filesystem::exists(sandbox / "r.txt"));
    EXPECT_EQ(ReadBytes(sandbox / "out.txt"), "") << "nothing printed";
  }
}

// The outputs of a run go in together: when the figure's target cannot be renamed over (a bind
// mount stands there), the report and JSON that were renamed already are put back, or removed
// where there was no file, and nothing is left behind. Needs a mount namespace of its own.
TEST(CliTogetherTest, AFailedRenamePutsBackTheOthers) {
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "old outputs" : "no outputs before");
    CliSandbox sandbox;
    WriteBytes(sandbox / "d.txt", kMorphineData);
    WriteBytes(sandbox / "fig.svg", "the figure of yesterday");
    WriteBytes(sandbox / "mounted.svg", "mounted");
    if (existing) {
      WriteBytes(sandbox / "r.txt", "old report\r\n");
      WriteBytes(sandbox / "j.json", "{\"old\": true}\n");
    }
    const Snapshot before = FolderContents(sandbox.dir());
    if (Shell(sandbox, "unshare -rm true").exit_code != 0) GTEST_SKIP() << "no mount namespace";
    const CliResult result = Shell(
        sandbox,
        "unshare -rm sh -c 'mount --bind mounted.svg fig.svg && exec \"$CLI\" d.txt --output r.txt"
        " --json j.json --plot fig.svg'");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err.rfind("fig.svg: ", 0), 0u) << result.err;
    EXPECT_EQ(FolderContents(sandbox.dir()), before);
  }
}

// A device written last fails (/dev/full): the files renamed before it are put back.
TEST(CliTogetherTest, AFailedDeviceWrittenLastPutsBackTheFiles) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt", kMorphineData);
  WriteBytes(sandbox / "r.txt", "old report\r\n");
  const Snapshot before = FolderContents(sandbox.dir());
  const CliResult result =
      sandbox.Run({"d.txt", "--output", "r.txt", "--json", "/dev/full", "--plot", "fig.svg"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "/dev/full: ディスクがいっぱいです.\n");
  EXPECT_EQ(result.out, "") << "no final line";
  EXPECT_EQ(FolderContents(sandbox.dir()), before);
}

// A report that meets a file-size limit while it is written is named, the run fails at once,
// and nothing is left.
TEST(CliTogetherTest, AReportThatFillsTheDiskWhileWrittenIsNamed) {
  std::string data = "2\r\n10\r\n2500\r\n";  // equal means: no q search, some 100 KB of report
  for (int g = 0; g < 2500; ++g) data.append("g").append(std::to_string(g)).append("\r\n1\r\n");
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt", data);
  const Snapshot before = FolderContents(sandbox.dir());
  const CliResult result = sandbox.Run({"d.txt", "--output", "r.txt"}, "ulimit -f 64;");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "r.txt: ディスクがいっぱいです.\n");
  EXPECT_EQ(FolderContents(sandbox.dir()), before);
}

// Standard output is checked like any file: a full disk or a closed pipe there is said on
// standard error and fails the run; when it fails before the files are put in place, none is.
TEST(CliStandardOutputTest, AFailedStandardOutputFailsTheRun) {
  const struct {
    std::vector<std::string> args;
    std::string outcome;
    std::vector<std::string> files;
  } cases[] = {
      {{"--q", "3", "10"}, "", {"d.txt", "x.csv"}},
      {{"--f", "4", "35"}, "", {"d.txt", "x.csv"}},
      {{"--help"}, "", {"d.txt", "x.csv"}},
      {{"--version"}, "", {"d.txt", "x.csv"}},
      {{"--raw", "x.csv"}, "", {"d.txt", "x.csv"}},
      {{"--raw", "x.csv", "--write-data", "w.txt"}, "; no file was written", {"d.txt", "x.csv"}},
      {{"d.txt", "--output", "r.txt"}, "; every file was written", {"d.txt", "r.txt", "x.csv"}},
      {{"d.txt", "--output", "r.txt", "--summary"},
       "; every file was written",
       {"d.txt", "r.txt", "x.csv"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    CliSandbox sandbox;
    WriteBytes(sandbox / "d.txt", kMorphineData);
    WriteBytes(sandbox / "x.csv", kFourScores);
    std::string script = "$CLI";
    for (const std::string& arg : c.args) script += " " + arg;
    const CliResult full = Shell(sandbox, script + " > /dev/full");
    EXPECT_EQ(full.exit_code, 1);
    EXPECT_EQ(full.err,
              "regwfq-cli: standard output could not be written (ディスクがいっぱいです)" +
                  c.outcome + "\n");
    EXPECT_EQ(sandbox.Files(), c.files);
  }
}

// A pipe whose reader has gone (as after `| head -1`) no longer ends the program without a
// word, and neither does a file-size limit on standard output.
TEST(CliStandardOutputTest, AClosedPipeOrASizeLimitIsSaid) {
  CliSandbox sandbox;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);  // no reader from the start, so the first write fails
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = ::open((sandbox / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || ::dup2(fds[1], STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) _exit(127);
    ::execl(REGWFQ_CLI_PATH, REGWFQ_CLI_PATH, "--q", "3", "10", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadBytes(sandbox / "err.txt"),
            "regwfq-cli: standard output could not be written (its reader has closed the pipe)\n");

  std::string csv;  // some 4 KB of groups printed, beyond a limit of 512 bytes
  for (int g = 0; g < 200; ++g) {
    const std::string label = "group" + std::to_string(g);
    csv.append(label).append(",1\n").append(label).append(",2\n");
  }
  WriteBytes(sandbox / "x.csv", csv);
  const CliResult result =
      Shell(sandbox, "sh -c 'ulimit -f 1; exec $CLI --raw x.csv > out.txt' 2>&1 | cat >&2");
  EXPECT_EQ(result.err,
            "regwfq-cli: standard output could not be written (ディスクがいっぱいです)\n");
}

// SIGHUP (a closed terminal, a logout) ends a run as SIGTERM does: at once, with the message,
// 128 + 1, and no file written or left; while a file is waited for too.
TEST(CliHangUpTest, SigHupEndsARunAsSigTermDoes) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "r.txt", "old report\r\n");
  ASSERT_EQ(::mkfifo((sandbox / "in.csv").c_str(), 0600), 0);
  const Snapshot before = FolderContents(sandbox.dir());
  const pid_t pid = sandbox.Start({"--raw", "in.csv", "--write-data", "w.txt"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(pid, SIGHUP);
  const CliResult result = sandbox.Wait(pid);
  EXPECT_EQ(result.exit_code, 129);
  EXPECT_EQ(result.err, "Interrupted; no file was written\n");
  EXPECT_EQ(FolderContents(sandbox.dir()), before);
}

// A SIGHUP ignored from the start (nohup) stays ignored: the run goes on until SIGTERM.
TEST(CliHangUpTest, AnIgnoredSigHupStaysIgnored) {
  CliSandbox sandbox;
  ASSERT_EQ(::mkfifo((sandbox / "in.csv").c_str(), 0600), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGHUP, SIG_IGN);
    if (::chdir(sandbox.dir().c_str()) != 0) ::_exit(127);
    const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, STDERR_FILENO);
    ::execl(REGWFQ_CLI_PATH, REGWFQ_CLI_PATH, "--raw", "in.csv", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(pid, SIGHUP);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "ended by an ignored SIGHUP";
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 143);
}

}  // namespace
}  // namespace regwfq::cli_testing
