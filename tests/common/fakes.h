/*
 * Test doubles for the program's window inputs, platform, report writer and critical value
 * searches, plus helpers that build a calculation run and read or write raw bytes. FakeInput
 * serves texts as the main window would. FakePlatform forwards progress windows, messages and
 * termination to a HeadlessSearchHost it owns, and records dialog titles and message details.
 * FakeServices answers F and q searches from fixed values while recording its calls. MakeRun fills
 * a CalcRun and installs a CapturedReport, optionally handing back a raw pointer to it.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "procedure/calc_run.h"
#include "procedure/critical_value_services.h"
#include "session/headless_host.h"
#include "session/platform.h"
#include "procedure/report_writer.h"
#include "common/temp_dir.h"
#include "formats/cp932.h"

namespace regwfq::analysis::testing {

// The main window's inputs as plain texts: conditions are (label, mean) pairs.
class FakeInput final : public InputSource {
 public:
  std::string alpha = "5";
  std::string mswg = "32";
  std::string n = "8";
  std::vector<std::pair<std::string, std::string>> conditions;
  // When set, ColCount returns this instead, so a test can report more or fewer columns than there
  // are conditions.
  std::optional<int> col_count;  // overrides conditions.size() + 1

  std::string AlphaText() override { return alpha; }
  std::string MSWGText() override { return mswg; }
  std::string NText() override { return n; }
  int ColCount() override {
    return col_count ? *col_count : static_cast<int>(conditions.size()) + 1;
  }
  std::string Cell(int col, int row) override {
    // Column 0 holds the row headings, and rows other than 1 and 2 are blank. A column past the
    // last condition reads empty, e.g. column 4 with three conditions, so a larger col_count shows
    // blank columns.
    if (col == 0) return row == 1 ? "ラベル" : row == 2 ? "平均値" : "";
    if (col < 1 || col > static_cast<int>(conditions.size())) return "";
    const auto& c = conditions[static_cast<std::size_t>(col) - 1];
    return row == 1 ? c.first : row == 2 ? c.second : "";
  }
};

// A window platform that answers the report dialog with a fixed path (or a cancel) and
// records what the run showed.
class FakePlatform final : public Platform {
 public:
  // ChooseReportFile returns this as is, and nullopt stands for a cancelled dialog.
  std::optional<std::string> report_path;
  std::vector<std::string> dialog_titles;
  bool main_window_closed = false;

  std::unique_ptr<analysis::ProgressWindow> OpenProgressWindow(
      analysis::ProgressKind kind) override {
    return host_.OpenProgressWindow(kind);
  }
  void RepaintOwner() override { host_.RepaintOwner(); }
  void ProcessEvents() override { host_.ProcessEvents(); }
  void ShowMessage(const std::string& text) override { host_.ShowMessage(text); }
  void RequestTerminate() override { host_.RequestTerminate(); }
  // Each title is appended in order, so a test can count and check the dialogs shown.
  std::optional<std::string> ChooseReportFile(const std::string& title) override {
    dialog_titles.push_back(title);
    return report_path;
  }
  void CloseMainWindow() override { main_window_closed = true; }
  std::vector<formats::NamedFile> kept;  // what the report must not replace
  std::vector<formats::NamedFile> FilesKept() override { return kept; }
  bool ShowsDetails() const override { return true; }
  // Only the details are kept here; the text goes to the host like any other message, so
  // Messages() also holds the plain ones.
  void ShowMessageWithDetails(const std::string& text, const std::string& details) override {
    message_details.push_back(details);
    ShowMessage(text);
  }
  std::vector<std::string> message_details;  // of the messages shown with details

  const std::vector<std::string>& Messages() const { return host_.Messages(); }
  bool TerminateRequested() const { return host_.TerminateRequested(); }

 private:
  analysis::HeadlessSearchHost host_;
};

// Report lines kept in memory.
class CapturedReport final : public ReportWriter {
 public:
  std::vector<std::string> lines;
  bool closed = false;
  void WriteLine(std::string_view text) override { lines.emplace_back(text); }
  void Close() override { closed = true; }
};

struct SeekQCall {
  std::int32_t r;
  std::int32_t nu;
  std::string caption;
  Extended alpha;
  Extended complement;
};

// Critical value services that answer from tables and record how they were called.
struct FakeServices {
  Extended f_value = 2.5L;
  // SeekQ looks up with at(), so a range size with no entry throws std::out_of_range and fails the
  // test.
  std::map<std::int32_t, Extended> q_by_r;
  int f_calls = 0;
  std::vector<SeekQCall> q_calls;

  CriticalValueServices Services() {
    CriticalValueServices s;
    s.SeekF = [this](std::int32_t, std::int32_t, analysis::SearchHost&,
                     distributions::SignificanceLevel) {
      ++f_calls;
      return f_value;
    };
    // Each call is recorded with the level split into alpha and complement.
    s.SeekQ = [this](std::int32_t r, std::int32_t nu, const std::string& caption,
                     distributions::SignificanceLevel level, analysis::SearchHost&) {
      q_calls.push_back({r, nu, caption, level.alpha, level.complement});
      return q_by_r.at(r);
    };
    return s;
  }
};

// A run with its arrays made from the means (in column order) and the report captured.
inline CalcRun MakeRun(const std::vector<Extended>& means, Extended mswg, std::int32_t n,
                       CapturedReport** report = nullptr) {
  CalcRun run;
  run.CreateArrays(static_cast<std::int32_t>(means.size()));
  run.MSWG = mswg;
  run.N = n;
  run.Nu = (n - 1) * run.A;
  run.Alpha = 0.05L;
  run.AlphaComplement = 0.95L;
  for (std::size_t i = 0; i < means.size(); ++i) {
    // Means is indexed from 1: the i-th mean goes to slot i+1 with column number i+1, e.g. means
    // {3, 1} give entries (3, 1) and (1, 2).
    run.Means[i + 1] = MeanEntry{means[i], static_cast<std::int32_t>(i + 1)};
  }
  auto captured = std::make_unique<CapturedReport>();
  // The pointer is taken before ownership moves into the run, and stays usable only while
  // run.Report holds the writer.
  if (report != nullptr) *report = captured.get();
  run.Report = std::move(captured);
  return run;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file yields an empty string, because the failed stream makes the iterators meet at
  // once.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The CP932 bytes of lines each ended by CR LF.
inline std::string Cp932Lines(const std::vector<std::string>& utf8_lines) {
  std::string bytes;
  // The CR LF is appended after conversion, so each terminator stays two plain bytes.
  for (const std::string& line : utf8_lines) bytes += formats::Utf8ToCp932(line) + "\r\n";
  return bytes;
}

}  // namespace regwfq::analysis::testing
