// Results for the figure's tests: the golden data files through the whole analysis, or made-up
// conditions with fixed critical values where a real search would only take time.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "session/calc_command.h"
#include "inputs/data_file.h"
#include "session/headless_host.h"
#include "session/platform.h"
#include "common/temp_dir.h"
#include "formats/number_text.h"

namespace regwfq::figure::testing {

// A window that answers the report dialog with a file in a fresh folder.
class QuietPlatform final : public analysis::Platform {
 public:
  std::unique_ptr<analysis::ProgressWindow> OpenProgressWindow(
      analysis::ProgressKind kind) override {
    return host_.OpenProgressWindow(kind);
  }
  void RepaintOwner() override {}
  void ProcessEvents() override {}
  void ShowMessage(const std::string& text) override { host_.ShowMessage(text); }
  void RequestTerminate() override {}
  std::optional<std::string> ChooseReportFile(const std::string&) override {
    return (dir_ / "report.txt").string();
  }
  void CloseMainWindow() override {}

 private:
  TempDir dir_{"regwfq-figure-"};
  analysis::HeadlessSearchHost host_;
};

class TextInput final : public analysis::InputSource {
 public:
  TextInput(std::string alpha, std::string mswg, std::string n,
            std::vector<std::pair<std::string, std::string>> conditions)
      : alpha_(std::move(alpha)),
        mswg_(std::move(mswg)),
        n_(std::move(n)),
        conditions_(std::move(conditions)) {}
  std::string AlphaText() override { return alpha_; }
  std::string MSWGText() override { return mswg_; }
  std::string NText() override { return n_; }
  int ColCount() override { return static_cast<int>(conditions_.size()) + 1; }
  std::string Cell(int col, int row) override {
    if (col < 1 || col > static_cast<int>(conditions_.size())) return "";
    const auto& c = conditions_[static_cast<std::size_t>(col) - 1];
    return row == 1 ? c.first : row == 2 ? c.second : "";
  }

 private:
  std::string alpha_, mswg_, n_;
  std::vector<std::pair<std::string, std::string>> conditions_;
};

inline analysis::AnalysisResults Run(analysis::InputSource& input,
                                     const analysis::CriticalValueServices& services) {
  QuietPlatform platform;
  analysis::AnalysisResults results;
  if (analysis::RunCalcCommand(input, platform, services, &results) !=
      analysis::CalcOutcome::Completed) {
    throw std::runtime_error("the analysis did not complete");
  }
  return results;
}

// A data file of tests/data, analysed as regwfq-cli would at `alpha` percent.
inline analysis::AnalysisResults AnalyseDataFile(const std::string& relative,
                                                 const std::string& alpha) {
  const analysis::DataFileContents contents =
      analysis::ReadDataFile(std::string(REGWFQ_TEST_DATA_DIR) + "/" + relative);
  std::vector<std::pair<std::string, std::string>> conditions;
  for (const analysis::ConditionTexts& c : contents.conditions)
    conditions.emplace_back(c.label, c.mean);
  TextInput input(alpha, contents.mswg, contents.n, std::move(conditions));
  return Run(input, analysis::CriticalValueServices{});
}

// Conditions with the given means, analysed with critical values F = f and q = q for every
// range, so that a wide spread of means is cut into many subsets at once.
inline analysis::AnalysisResults AnalyseWithCriticals(
    const std::vector<std::pair<std::string, std::string>>& conditions, const std::string& mswg,
    const std::string& n, Extended f, Extended q) {
  analysis::CriticalValueServices services;
  using Level = analysis::CriticalValueServices::Level;
  services.SeekF = [f](std::int32_t, std::int32_t, analysis::SearchHost&, Level) { return f; };
  services.SeekQ = [q](std::int32_t, std::int32_t, const std::string&, Level,
                       analysis::SearchHost&) { return q; };
  TextInput input("5", mswg, n, conditions);
  return Run(input, services);
}

// A conditions 0.02 apart from 20 (SE 1.06) in `count` subsets of `width` positions spread
// evenly, as a long run of close means gives them: results made whole without a run, for
// more conditions than an analysis could give in a test's time.
inline analysis::AnalysisResults SlidingSubsets(std::int32_t a, std::int32_t count,
                                                std::int32_t width) {
  analysis::AnalysisResults r;
  r.Alpha = 0.05L;
  r.MSWG = 9;
  r.N = 8;
  r.A = a;
  r.Nu = a * (r.N - 1);
  r.FTest = {30, 1.1L, a - 1, r.Nu, true, {}};
  for (std::int32_t i = 1; i <= a; ++i) {
    r.Conditions.push_back({i, std::to_string(i), 20 + 0.02L * i, i, ""});
    r.Order.push_back(i);
  }
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t left = 1 + k * (a - width) / (count - 1);
    r.Subsets.push_back({left, left + width - 1});
    for (std::int32_t p = left; p < left + width; ++p) {
      r.Conditions[static_cast<std::size_t>(p) - 1].Letters +=
          analysis::SubsetLetters(static_cast<std::size_t>(k));
    }
  }
  return r;
}

}  // namespace regwfq::figure::testing
