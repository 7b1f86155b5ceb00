// regwfq-cli --raw: the one-way ANOVA of raw observations, and the data file it gives.
#include "cli_raw.h"

#include <algorithm>
#include <exception>
#include <ostream>
#include <vector>

#include "inputs/one_way_anova.h"
#include "inputs/raw_conditions.h"
#include "inputs/raw_data.h"
#include "outputs/results_summary.h"
#include "formats/errors.h"
#include "formats/number_text.h"

namespace regwfq::cli {

namespace {

// Digits given to formats::RealToTextDigits for every number of the groups table and the ANOVA
// table.
constexpr int kTableDigits = 15;
// File names are echoed whole (escaped), up to the longest path a system takes.
constexpr std::size_t kPathCharacters = 4096;

// Always ".", whatever the locale: the table is read by scripts.
std::string Number(Extended x) { return formats::RealToTextDigits(x, kTableDigits, '.'); }

// Left-aligned columns wide enough for 15 digits with sign, point and exponent.
void PrintRow(std::ostream& out, const std::string& source, const std::string& ss,
              const std::string& df, const std::string& ms, const std::string& f) {
  std::string line = source;
  // Pads the line with spaces up to column `at`, or by a single space when the line already
  // reaches it, so cells never run together; after "Between" (7 characters) the SS cell starts at
  // column 9.
  const auto cell = [&line](const std::string& text, std::size_t at) {
    line.resize(std::max(at, line.size() + 1), ' ');
    line += text;
  };
  cell(ss, 9);
  cell(df, 33);
  cell(ms, 43);
  // An empty cell still pads the line to its column; the trailing spaces are stripped before the
  // line is printed.
  cell(f, 67);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out << line << '\n';
}

// Within leaves F empty and Total leaves MS and F empty, so those rows end at their last filled
// cell.
void PrintTable(const analysis::OneWayAnova& a, std::ostream& out) {
  using formats::IntegerToText;
  PrintRow(out, "Source", "SS", "df", "MS", "F");
  PrintRow(out, "Between", Number(a.ss_between), IntegerToText(a.df_between), Number(a.ms_between),
           Number(a.f));
  PrintRow(out, "Within", Number(a.ss_within), IntegerToText(a.df_within), Number(a.ms_within), "");
  PrintRow(out, "Total", Number(a.ss_total), IntegerToText(a.df_total), "", "");
}

std::string Padded(const std::string& text, std::size_t width) {
  // Measured with analysis::DisplayWidth rather than the byte count, so labels line up; text
  // already as wide as `width` comes back unchanged.
  const std::size_t w = analysis::DisplayWidth(text);
  return w >= width ? text : text + std::string(width - w, ' ');
}

void PrintAmbiguity(const std::string& csv, const analysis::EAmbiguousLayout& e,
                    std::ostream& err) {
  err << formats::EchoedText(csv, kPathCharacters)
      << ": the file can be read in two ways, since it has two cells per line and every first "
         "cell is a number:\n";
  // Each layout in turn shows either the groups it yields, when it read the file, or its refusal's
  // English text.
  for (const analysis::CsvLayout layout : {analysis::CsvLayout::Long, analysis::CsvLayout::Wide}) {
    const analysis::LayoutReading& reading = e.Reading(layout);
    err << "  --layout " << (layout == analysis::CsvLayout::Long ? "long" : "wide") << ", "
        << analysis::LayoutText(layout) << ": "
        << (reading.data ? analysis::GroupsText(*reading.data, 5) : reading.refusal->English()) << '\n';
  }
  err << "Give --layout long or --layout wide to choose.\n";
}

}  // namespace

std::string GroupsTable(const analysis::RawData& data) {
  std::vector<std::string> labels, counts, means;
  for (const analysis::GroupSummary& g : analysis::SummarizeGroups(data)) {
    labels.push_back(formats::EchoedText(g.label));
    counts.push_back(formats::IntegerToText(g.n));
    means.push_back(Number(g.mean));
  }
  // The label column is at least as wide as the "Group" header, and the count column is at least
  // one character wide for the "n" header.
  std::size_t label_width = analysis::DisplayWidth("Group"), count_width = 1;
  for (std::size_t g = 0; g < labels.size(); ++g) {
    label_width = std::max(label_width, analysis::DisplayWidth(labels[g]));
    count_width = std::max(count_width, counts[g].size());
  }
  std::string text = "Groups, read as " + analysis::LayoutText(data.layout) + ":\n";
  const auto row = [&](const std::string& label, const std::string& n, const std::string& mean) {
    text += Padded(label, label_width) + "  " + std::string(count_width - n.size(), ' ') + n +
            "  " + mean + "\n";
  };
  // The header's "n" is right-aligned like the counts: with counts "12" and "7", count_width is 2,
  // so "n" and "7" each get one leading space.
  row("Group", std::string(count_width - 1, ' ') + "n", "Mean");
  for (std::size_t g = 0; g < labels.size(); ++g) row(labels[g], counts[g], means[g]);
  return text;
}

std::optional<analysis::DataFileContents> RunRawData(const std::string& csv,
                                                     std::optional<analysis::CsvLayout> layout,
                                                     std::ostream& out, std::ostream& err) {
  analysis::RawData data;
  analysis::OneWayAnova anova;
  try {
    data = analysis::ReadRawData(csv, layout);
    anova = analysis::ComputeOneWayAnova(data);
  } catch (const analysis::EAmbiguousLayout& e) {
    PrintAmbiguity(csv, e, err);
    return std::nullopt;
  } catch (const std::exception& e) {
    err << formats::EchoedText(csv, kPathCharacters) << ": " << formats::ErrorDisplayText(e.what())
        << '\n';
    return std::nullopt;
  }
  // Nothing reaches `out` unless both the reading and the ANOVA succeeded.
  out << GroupsTable(data) << '\n';
  PrintTable(anova, out);
  out.flush();  // shown whole even if a signal ends the run later
  // The data file's texts use the same '.' as the printed tables.
  return analysis::ConditionsFromAnova(data, anova, '.');
}

}  // namespace regwfq::cli
