// The files a run of regwfq-cli writes when something stands in the way: a named pipe, a
// file-size limit, a signal at any stage. After each, every file that was there is as it was
// (or, for a run that completed, every output is new) and no temporary file is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cli_runner.h"
#include "common/folder_contents.h"

namespace regwfq::cli_testing {
namespace {

using Clock = std::chrono::steady_clock;
using Folder = std::map<std::string, std::string>;

const std::string kData = "2\r\n10\r\n2\r\na\r\n3\r\nb\r\n5\r\n";
const std::string kCsv = "A,1\r\nA,2\r\nB,3\r\nB,5\r\n";
const std::string kNothingWritten = "Interrupted; no file was written\n";

// The three outputs of a --raw run, each holding something of before.
void WriteOldOutputs(const CliSandbox& sandbox) {
  WriteBytes(sandbox / "w.txt", "old data file\r\n");
  WriteBytes(sandbox / "r.txt", "old report\r\n");
  WriteBytes(sandbox / "j.json", "{\"old\": true}\n");
}

const std::vector<std::string> kRawOutputs = {"--write-data", "w.txt",  "--output",
                                              "r.txt",        "--json", "j.json"};

std::vector<std::string> RawRun(const std::string& csv, const std::string& report = "r.txt") {
  return {"--raw", csv, "--write-data", "w.txt", "--output", report, "--json", "j.json"};
}

// Waits until `ready` holds, for at most 20 s.
bool WaitFor(const std::function<bool()>& ready) {
  const auto start = Clock::now();
  while (!ready()) {
    if (Clock::now() - start > std::chrono::seconds(20)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A named pipe as an output, with no reader: refused at once with a message naming it, whichever
// option names it, and nothing else is written.
TEST(CliPipeTest, APipeThatNothingReadsIsRefusedAtOnce) {
  for (const char* option : {"--write-data", "--output", "--json"}) {
    SCOPED_TRACE(option);
    CliSandbox sandbox;
    WriteBytes(sandbox / "x.csv", kCsv);
    WriteOldOutputs(sandbox);
    ASSERT_EQ(::mkfifo((sandbox / "p").c_str(), 0600), 0);
    const auto before = FolderContents(sandbox.dir());
    std::vector<std::string> args = {"--raw", "x.csv"};
    for (std::size_t i = 0; i < kRawOutputs.size(); i += 2) {
      args.push_back(kRawOutputs[i]);
      args.push_back(kRawOutputs[i] == option ? "p" : kRawOutputs[i + 1]);
    }
    const auto start = Clock::now();
    const CliResult result = sandbox.Run(args);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("p is a named pipe that nothing reads from"), std::string::npos)
        << result.err;
    EXPECT_EQ(FolderContents(sandbox.dir()), before);
  }
}

// With a reader, a pipe gets the report as a file would.
TEST(CliPipeTest, APipeWithAReaderGetsTheReport) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt", kData);
  ASSERT_EQ(::mkfifo((sandbox / "p").c_str(), 0600), 0);
  const int reader = ::open((sandbox / "p").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const CliResult result = sandbox.Run({"d.txt", "--output", "p"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) {
    got.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(reader);
  EXPECT_EQ(got.substr(0, 11), "\x83\x66\x81\x5b\x83\x5e \x81\x81\r\n");  // "データ ＝"
  EXPECT_NE(got.find("The Omnibus F test is"), std::string::npos);
}

// Under `ulimit -f` the output that meets the limit fails as on a full disk: a message, exit 1,
// and none of the run's files written, though the small data file would have fitted.
TEST(CliFileSizeLimitTest, ALimitReadsAsAFullDisk) {
  // Six conditions: a data file of some 100 bytes, a report of some 2000.
  std::string csv;
  std::string data = "2\r\n10\r\n6\r\n";
  for (int i = 1; i <= 6; ++i) {
    const std::string n = std::to_string(i);
    csv += "g" + n + "," + n + "\r\ng" + n + "," + std::to_string(i + 1) + "\r\n";
    data += "g" + n + "\r\n" + n + "\r\n";
  }
  CliSandbox sandbox;
  WriteBytes(sandbox / "x.csv", csv);
  WriteBytes(sandbox / "d.txt", data);
  WriteOldOutputs(sandbox);
  const auto before = FolderContents(sandbox.dir());
  for (const std::vector<std::string>& args :
       {RawRun("x.csv"), std::vector<std::string>{"d.txt", "--output", "r.txt"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const CliResult result = sandbox.Run(args, "ulimit -f 1;");  // 512 bytes
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("r.txt: ディスクがいっぱいです.\n"), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("Calculation ended"), std::string::npos);
    EXPECT_EQ(FolderContents(sandbox.dir()), before);
  }
}

// Whether the process has its own handler for the signal (SigCgt in /proc/PID/status, Linux). A
// signal that comes before the program has set its handlers, while a slow start (a loaded
// machine, a sanitizer build loading the drawing libraries) is still under way, kills it as it
// would any program.
bool CatchesSignal(pid_t pid, int signal_number) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (signal_number - 1)) & 1U;
  }
  return false;
}

// Sends `signal_number` once the program catches it and `ready` holds, and checks that the run
// ended at once, wrote nothing and left nothing.
void InterruptWhen(const CliSandbox& sandbox, const std::vector<std::string>& args,
                   const std::function<bool()>& ready, int signal_number) {
  const Folder before = FolderContents(sandbox.dir());
  const pid_t pid = sandbox.Start(args);
  ASSERT_TRUE(WaitFor([pid, signal_number] { return CatchesSignal(pid, signal_number); }));
  ASSERT_TRUE(WaitFor(ready));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // well into that stage
  const auto signalled = Clock::now();
  ::kill(pid, signal_number);
  const CliResult result = sandbox.Wait(pid);
  EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(2));
  EXPECT_EQ(result.exit_code, 128 + signal_number) << result.err;
  EXPECT_TRUE(result.err.ends_with(kNothingWritten)) << result.err;
  EXPECT_EQ(FolderContents(sandbox.dir()), before);
}

// An input that keeps the run waiting (a named pipe with no writer, or one whose writer sends
// nothing): SIGTERM, as from `timeout`, SIGINT and SIGHUP end it at once.
TEST(CliInterruptTest, WhileTheRunWaitsForItsInput) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    for (const bool writer : {false, true}) {
      SCOPED_TRACE(std::to_string(signal_number) + (writer ? ", a silent writer" : ", no writer"));
      CliSandbox sandbox;
      WriteOldOutputs(sandbox);
      ASSERT_EQ(::mkfifo((sandbox / "in.csv").c_str(), 0600), 0);
      // Open for reading and writing, this end never waits, and the pipe never ends.
      const int fd = writer ? ::open((sandbox / "in.csv").c_str(), O_RDWR) : -1;
      InterruptWhen(
          sandbox, RawRun("in.csv"), [] { return true; }, signal_number);
      if (fd >= 0) ::close(fd);
    }
  }
}

// 600 conditions at 0.1 %: 598 q searches of a millisecond or more each. A signal during them
// ends the run within moments, the report and the data file of before untouched.
TEST(CliInterruptTest, DuringTheSearches) {
  std::string csv;
  for (int i = 1; i <= 600; ++i) {
    for (const int v : {-1, 0, 1}) {
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "c" + string.
      csv.append("c").append(std::to_string(i)).append(",").append(std::to_string(i + v));
      csv.append("\n");
    }
  }
  for (const int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    CliSandbox sandbox;
    WriteBytes(sandbox / "x.csv", csv);
    WriteOldOutputs(sandbox);
    std::vector<std::string> args = RawRun("x.csv");
    args.insert(args.end(), {"--alpha", "0.1", "--log"});
    InterruptWhen(
        sandbox, args,
        [&sandbox] {
          return ReadBytes(sandbox / ".stderr").find("CumTukeyEN") != std::string::npos;
        },
        signal_number);
  }
}

// The report goes to a pipe whose reader takes nothing, so writing it waits once the pipe is
// full (2500 conditions with equal means: some 100 KB of data section, no q search); the data
// file and the JSON are already renamed into place by then, as a device or pipe gets its content
// last. A signal then puts them back, and the old files stay.
TEST(CliInterruptTest, WhileAnOutputWaits) {
  std::string csv;
  for (int g = 0; g < 2500; ++g) {
    const std::string label = std::to_string(g);
    csv.append("g").append(label).append(",1\ng").append(label).append(",2\n");
  }
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    CliSandbox sandbox;
    WriteBytes(sandbox / "x.csv", csv);
    WriteOldOutputs(sandbox);
    ASSERT_EQ(::mkfifo((sandbox / "p").c_str(), 0600), 0);
    const int reader = ::open((sandbox / "p").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string old_json = ReadBytes(sandbox / "j.json");
    InterruptWhen(
        sandbox, RawRun("x.csv", "p"),
        [&sandbox, &old_json] { return ReadBytes(sandbox / "j.json") != old_json; }, signal_number);
    ::close(reader);
  }
}

// A signal at any moment of a --raw run (reading, the exact ANOVA, the F test, writing): either
// the run completed and every output is new, or none is and no temporary file is left.
TEST(CliInterruptTest, AtAnyMomentEveryOutputOrNone) {
  std::string csv;
  for (int i = 0; i < 150'000; ++i) {
    csv += "g" + std::to_string(i % 3) + "," + std::to_string(i % 997) + "." +
           std::to_string(i % 89) + "\n";
  }
  CliSandbox sandbox;
  WriteBytes(sandbox / "x.csv", csv);
  int interrupted = 0;
  for (const int delay_ms : {0, 10, 30, 60, 100, 150, 250, 400, 700, 1200, 2500}) {
    SCOPED_TRACE(delay_ms);
    WriteOldOutputs(sandbox);
    const Folder before = FolderContents(sandbox.dir());
    const int signal_number = delay_ms % 20 == 0 ? SIGTERM : SIGINT;
    const pid_t pid = sandbox.Start(RawRun("x.csv"));
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(pid, signal_number);
    const CliResult result = sandbox.Wait(pid);
    const Folder after = FolderContents(sandbox.dir());
    if (result.exit_code == 128 + signal_number && after == before) {
      ++interrupted;
      // Silent only when the signal came before the program could look after it.
      if (!result.err.empty()) {
        EXPECT_TRUE(result.err.ends_with(kNothingWritten)) << result.err;
      }
      continue;
    }
    // Completed, or ended after every file was in place.
    EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 128 + signal_number) << result.err;
    ASSERT_EQ(after.size(), before.size()) << "a temporary file was left";
    for (const char* name : {"w.txt", "r.txt", "j.json"})
      EXPECT_NE(after.at(name), before.at(name));
  }
  EXPECT_GT(interrupted, 0) << "no signal came during a run";
}

}  // namespace
}  // namespace regwfq::cli_testing
