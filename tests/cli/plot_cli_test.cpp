// regwfq-cli --plot: the figure in each format beside the other outputs, the usage errors of its
// options, and no file at all from a run that fails, the figure's own failure included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"
#include "common/folder_contents.h"

namespace regwfq::cli_testing {
namespace {

const std::string kHowell =
    "32\r\n8\r\n5\r\nMS\r\n4\r\nMM\r\n10\r\nSS\r\n11\r\nSM\r\n24\r\nMcM\r\n29\r\n";

TEST(PlotCliTest, WritesTheFigureInTheFormatOfItsExtension) {
  struct Case {
    const char* name;
    std::string starts;
  };
  for (const Case& c :
       {Case{"fig.svg", "<?xml"}, Case{"fig.PDF", "%PDF-"}, Case{"fig.png", "\x89PNG\r\n\x1a\n"}}) {
    SCOPED_TRACE(c.name);
    CliSandbox sandbox;
    WriteBytes(sandbox / "d.txt", kHowell);
    const CliResult result = sandbox.Run(
        {"d.txt", "--output", "r.txt", "--json", "j.json", "--plot", c.name, "--plot-means", "bars",
         "--plot-error-bars", "ci", "--plot-size", "17.5x12", "--plot-y-label", "反応時間 (ms)"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ReadBytes(sandbox / c.name).substr(0, c.starts.size()), c.starts);
    EXPECT_FALSE(ReadBytes(sandbox / "r.txt").empty());
    EXPECT_FALSE(ReadBytes(sandbox / "j.json").empty());
  }
}

TEST(PlotCliTest, UsageErrorsNameTheOption) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const std::vector<Case> cases = {
      {{"d.txt", "--output", "r.txt", "--plot", "fig.jpg"},
       "--plot FILE must end in .svg, .pdf or .png: 'fig.jpg'"},
      {{"d.txt", "--output", "r.txt", "--plot", "f.svg", "--plot-means", "lines"},
       "--plot-means must be points or bars: 'lines'"},
      {{"d.txt", "--output", "r.txt", "--plot", "f.svg", "--plot-error-bars", "sd"},
       "--plot-error-bars must be se or ci: 'sd'"},
      {{"d.txt", "--output", "r.txt", "--plot", "f.svg", "--plot-size", "4"},
       "--plot-size must be a width, or WIDTHxHEIGHT, in cm from 5 to 100: '4'"},
      {{"d.txt", "--output", "r.txt", "--plot", "f.svg", "--plot-size", "8,5"},
       "from 5 to 100: '8,5'"},
      {{"d.txt", "--output", "r.txt", "--plot", "f.svg", "--plot-size", "10x"},
       "from 5 to 100: '10x'"},
      {{"d.txt", "--output", "r.txt", "--plot-size", "10"}, "--plot-size needs --plot FILE"},
      {{"d.txt", "--output", "r.txt", "--plot", "f.svg", "--plot-x-label", "\xff"},
       "--plot-x-label must be UTF-8 text"},
      {{"--q", "3", "10", "--plot", "f.svg"}, "--plot is only for an analysis of a data file"},
      {{"--raw", "x.csv", "--plot", "f.svg"}, "with --raw, --plot needs --output REPORT"},
      {{"d.txt", "--output", "f.svg", "--plot", "f.svg"},
       "--plot f.svg is the same file as --output f.svg"},
      {{"d.svg", "--output", "r.txt", "--plot", "d.svg"}, "the figure would replace the data file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    CliSandbox sandbox;
    WriteBytes(sandbox / "d.txt", kHowell);
    WriteBytes(sandbox / "d.svg", kHowell);
    const auto before = FolderContents(sandbox.dir());
    const CliResult result = sandbox.Run(c.args);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(FolderContents(sandbox.dir()), before);
  }
}

// The analysis refuses its input, or the figure cannot be drawn at the size asked: either way
// the old files keep their content and no new one appears.
TEST(PlotCliTest, ARunThatFailsWritesNoFile) {
  struct Case {
    std::vector<std::string> extra;
    const char* says;
  };
  for (const Case& c :
       {Case{{"--alpha", "0"}, "Alpha"},
        Case{{"--plot-size", "8.5x5"}, "fig.svg: A height of 5 cm leaves too little room"}}) {
    SCOPED_TRACE(c.says);
    CliSandbox sandbox;
    WriteBytes(sandbox / "d.txt", kHowell);
    WriteBytes(sandbox / "r.txt", "old report\r\n");
    WriteBytes(sandbox / "fig.svg", "old figure");
    const auto before = FolderContents(sandbox.dir());
    std::vector<std::string> args = {"d.txt",  "--output", "r.txt",  "--json",
                                     "j.json", "--plot",   "fig.svg"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const CliResult result = sandbox.Run(args);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(FolderContents(sandbox.dir()), before);
  }
}

}  // namespace
}  // namespace regwfq::cli_testing
