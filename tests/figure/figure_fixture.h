// Results for the figure's tests: the golden data files through the whole analysis, or made-up
// conditions with fixed critical values where a real search would only take time.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analysis/calc_command.h"
#include "analysis/data_file.h"
#include "analysis/headless_host.h"
#include "analysis/platform.h"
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

}  // namespace regwfq::figure::testing
