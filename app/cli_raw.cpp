// regwfq-cli --raw: the one-way ANOVA of raw observations, and the data file it gives.
#include "cli_raw.h"

#include <algorithm>
#include <exception>
#include <ostream>

#include "analysis/one_way_anova.h"
#include "analysis/raw_conditions.h"
#include "analysis/raw_data.h"
#include "formats/errors.h"
#include "formats/number_text.h"

namespace regwfq::cli {

namespace {

constexpr int kTableDigits = 15;

// Always ".", whatever the locale: the table is read by scripts.
std::string Number(Extended x) { return formats::RealToTextDigits(x, kTableDigits, '.'); }

// Left-aligned columns wide enough for 15 digits with sign, point and exponent.
void PrintRow(std::ostream& out, const std::string& source, const std::string& ss,
              const std::string& df, const std::string& ms, const std::string& f) {
  std::string line = source;
  const auto cell = [&line](const std::string& text, std::size_t at) {
    line.resize(std::max(at, line.size() + 1), ' ');
    line += text;
  };
  cell(ss, 9);
  cell(df, 33);
  cell(ms, 43);
  cell(f, 67);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out << line << '\n';
}

void PrintTable(const analysis::OneWayAnova& a, std::ostream& out) {
  using formats::IntegerToText;
  PrintRow(out, "Source", "SS", "df", "MS", "F");
  PrintRow(out, "Between", Number(a.ss_between), IntegerToText(a.df_between), Number(a.ms_between),
           Number(a.f));
  PrintRow(out, "Within", Number(a.ss_within), IntegerToText(a.df_within), Number(a.ms_within), "");
  PrintRow(out, "Total", Number(a.ss_total), IntegerToText(a.df_total), "", "");
}

}  // namespace

std::optional<analysis::DataFileContents> RunRawData(const std::string& csv, std::ostream& out,
                                                     std::ostream& err) {
  analysis::RawData data;
  analysis::OneWayAnova anova;
  try {
    data = analysis::ReadRawData(csv);
    anova = analysis::ComputeOneWayAnova(data);
  } catch (const std::exception& e) {
    err << csv << ": " << formats::ErrorDisplayText(e.what()) << '\n';
    return std::nullopt;
  }
  PrintTable(anova, out);
  out.flush();  // shown whole even if a signal ends the run later
  return analysis::ConditionsFromAnova(data, anova, '.');
}

}  // namespace regwfq::cli
