// regwfq-cli --plot: the figure in each format beside the other outputs, the usage errors of its
// options, and no file at all from a run that fails, the figure's own failure included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "common/folder_contents.h"
#include "common/svg_paths.h"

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

// A figure asked for alone, without the JSON or the summary, still has the results to draw.
TEST(PlotCliTest, AFigureAloneIsDrawn) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt", kHowell);
  const CliResult result = sandbox.Run({"d.txt", "--output", "r.txt", "--plot", "fig.svg"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadBytes(sandbox / "fig.svg").substr(0, 5), "<?xml");
}

// A regwfq-cli whose figure module is missing says so and writes nothing, the report included;
// runs without --plot never need the module.
TEST(PlotCliTest, AMissingFigureModuleIsNamedAndNothingIsWritten) {
  CliSandbox sandbox;
  std::filesystem::create_directory(sandbox / "bin");
  std::filesystem::copy_file(REGWFQ_CLI_PATH, sandbox / "bin/regwfq-cli");
  WriteBytes(sandbox / "d.txt", kHowell);
  const auto run = [&](const std::string& args) {
    return std::system(("cd " + ShellQuoted(sandbox.dir().string()) + " && bin/regwfq-cli d.txt " +
                        args + " >out.txt 2>err.txt")
                           .c_str());
  };
  const int failed = run("--output r.txt --plot fig.svg");
  EXPECT_TRUE(WIFEXITED(failed) && WEXITSTATUS(failed) == 1);
  EXPECT_NE(ReadBytes(sandbox / "err.txt").find("cannot load the figure's module"),
            std::string::npos)
      << ReadBytes(sandbox / "err.txt");
  EXPECT_FALSE(std::filesystem::exists(sandbox / "r.txt"));
  EXPECT_FALSE(std::filesystem::exists(sandbox / "fig.svg"));
  EXPECT_EQ(run("--output r.txt"), 0) << ReadBytes(sandbox / "err.txt");
  EXPECT_FALSE(ReadBytes(sandbox / "r.txt").empty());
}

// The figure's marks as drawn, in the order drawn (ascending means).
struct DrawnMarks {
  std::vector<const SvgPath*> error_bars, points, subset_lines;
};
DrawnMarks Classify(const std::vector<SvgPath>& paths) {
  DrawnMarks marks;
  for (const SvgPath& p : paths) {
    if (p.Has("stroke-width:1.2;"))
      marks.subset_lines.push_back(&p);
    else if (p.Has("stroke-width:0.6;") && p.moves.size() == 3)  // the bar and its two caps
      marks.error_bars.push_back(&p);
    else if (p.Has("fill:rgb(0%,0%,0%)") && p.Has("stroke:none"))
      marks.points.push_back(&p);
  }
  return marks;
}

// The SVG read against the JSON of the same run: a point and an error bar of +-SE = sqrt(MSWG/N)
// for every mean, ascending on one linear scale, and a line under each subset from its first
// condition to its last, reaching neither neighbour outside it.
TEST(PlotCliTest, TheSvgShowsTheMeansErrorBarsAndSubsetsOfTheJson) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt", kHowell);
  const CliResult result =
      sandbox.Run({"d.txt", "--output", "r.txt", "--json", "j.json", "--plot", "f.svg"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const nlohmann::json json = nlohmann::json::parse(ReadBytes(sandbox / "j.json"));
  const std::vector<SvgPath> paths = DrawnPaths(ReadBytes(sandbox / "f.svg"));
  const DrawnMarks drawn = Classify(paths);
  const std::size_t a = json["a"];
  std::vector<double> means(a);
  std::map<std::string, std::size_t> position;
  for (const auto& c : json["conditions"]) {
    means[c["position"].get<std::size_t>() - 1] = c["mean"];
    position[c["label"]] = c["position"];
  }
  ASSERT_EQ(drawn.error_bars.size(), a);
  ASSERT_EQ(drawn.points.size(), a);
  const double se = std::sqrt(json["mswg"].get<double>() / json["n"].get<double>());
  std::vector<double> x(a);
  double per_unit = 0, first_y = 0;
  for (std::size_t i = 0; i < a; ++i) {
    const std::vector<double>& bar = drawn.error_bars[i]->moves[0];  // x, low, x, high
    x[i] = bar[0];
    const double y = drawn.points[i]->moves[0][1];  // a circle starts level with its centre
    if (i == 0) {
      per_unit = (bar[1] - bar[3]) / (2 * se);
      first_y = y;
    }
    EXPECT_NEAR((bar[1] - bar[3]) / (2 * se), per_unit, 2 * kSvgTolerance / se);
    EXPECT_NEAR(y, (bar[1] + bar[3]) / 2, kSvgTolerance);
    // per_unit is read off a bar of 2 SE, to within 2 * kSvgTolerance
    const double rise = means[i] - means[0];
    EXPECT_NEAR(first_y - y, rise * per_unit, kSvgTolerance * (2 + rise / se));
    if (i > 0) {
      EXPECT_GT(x[i], x[i - 1]);
    }
  }
  ASSERT_EQ(drawn.subset_lines.size(), json["subsets"].size());
  for (std::size_t k = 0; k < json["subsets"].size(); ++k) {
    std::size_t first = a, last = 1;
    for (const auto& label : json["subsets"][k]) {
      first = std::min(first, position[label]);
      last = std::max(last, position[label]);
    }
    const std::vector<double>& line = drawn.subset_lines[k]->moves[0];  // x0, y, x1, y
    EXPECT_LT(line[0], x[first - 1]);
    EXPECT_GT(line[2], x[last - 1]);
    if (first > 1) {
      EXPECT_GT(line[0], x[first - 2]);
    }
    if (last < a) {
      EXPECT_LT(line[2], x[last]);
    }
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
