/*
 * Saves and loads the main window's data file. Saving collects the MSWG and N texts and each grid
 * column's label and mean, then hands them to WriteDataFile. Loading reads numbers with '.' as the
 * decimal separator. A CSV that fits both layouts arrives as EAmbiguousLayout: both readings are
 * shown to the user through UserDialogs, and the chosen one is converted to conditions. The result
 * then fills the fields and the grid, and a file read with a layout is followed by a message
 * listing its groups and its analysis of variance.
 */
#include "ui/data_file_commands.h"

#include <QLineEdit>
#include <cstdint>
#include <optional>

#include "inputs/data_file.h"
#include "inputs/raw_conditions.h"
#include "formats/errors.h"
#include "formats/number_text.h"
#include "ui/error_display.h"
#include "ui/grid_editing.h"
#include "ui/string_grid.h"
#include "ui/user_dialogs.h"

namespace regwfq::ui {

namespace {

using analysis::CsvLayout;

// Groups named in the message after a load; all of them are in its details.
constexpr std::size_t kGroupsInMessage = 10;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A layout is named in the dialogs by the Japanese text of its layout message.
QString LayoutTitle(CsvLayout layout) { return Text(analysis::LayoutMessage(layout).Japanese()); }

// Means with 15 significant digits and ".", as regwfq-cli --raw prints them.
QString MeanText(Extended mean) { return Text(formats::RealToTextDigits(mean, 15, '.')); }

// One line per group: its label echoed, its count, and its mean to 15 significant digits.
QString GroupLine(const analysis::GroupSummary& g) {
  return Text(formats::EchoedText(g.label)) + QString::fromUtf8("  (n = ") + QString::number(g.n) +
         QString::fromUtf8("、平均値 ") + MeanText(g.mean) + QStringLiteral(")");
}

// The refusal text stays empty for a reading that succeeded. Group rows are added only when the
// reading produced data, so a refused reading shows its reason and no groups.
ReadingChoice ChoiceOf(const analysis::LayoutReading& reading) {
  ReadingChoice choice{LayoutTitle(reading.layout),
                       reading.refusal ? Text(reading.refusal->Japanese()) : QString(), {}};
  if (reading.data) {
    for (const analysis::GroupSummary& g : analysis::SummarizeGroups(*reading.data)) {
      choice.groups.push_back(
          {Text(formats::EchoedText(g.label)), QString::number(g.n), MeanText(g.mean)});
    }
  }
  return choice;
}

// The reading the user picks of a file that fits both layouts, or nullopt on cancel.
std::optional<analysis::ConditionsFile> AskReading(const analysis::EAmbiguousLayout& ambiguity,
                                                   UserDialogs& dialogs, QWidget* parent) {
  // This order fixes what the dialog's index means: 0 is the long reading, 1 the wide one.
  const CsvLayout layouts[] = {CsvLayout::Long, CsvLayout::Wide};
  std::vector<ReadingChoice> choices;
  for (CsvLayout layout : layouts) choices.push_back(ChoiceOf(ambiguity.Reading(layout)));
  const std::optional<int> chosen = dialogs.ChooseReading(
      parent, ApplicationTitle(),
      QString::fromUtf8("このファイルは 1 行に 2 つのセルがあり、1 列目がすべて数値なので、"
                        "2 通りに読めます。どちらの読み方で読み込みますか?"),
      choices);
  // A cancel, or any index other than 0 or 1, gives nullopt, so the window is left unchanged.
  if (!chosen || *chosen < 0 || *chosen > 1) return std::nullopt;
  const analysis::LayoutReading& reading = ambiguity.Reading(layouts[*chosen]);
  // A reading without data carries its refusal, and choosing it throws that message instead of
  // loading.
  if (!reading.data) throw formats::EConvertMessage(*reading.refusal);
  // The same '.' separator as ReadConditionsFile, so both paths read numbers alike.
  return analysis::ConditionsFromRawData(*reading.data, '.');
}

// The analysis of variance the means and MSWG come from, a line per source of variation.
QString AnovaLines(const analysis::OneWayAnova& a) {
  // Builds the common start of each row (source, sum of squares, degrees of freedom); the between
  // and within rows then add their mean square, and the total row does not.
  const auto line = [](const char* source, Extended ss, std::int64_t df) {
    return QString::fromUtf8(source) + QString::fromUtf8("  平方和 ") + MeanText(ss) +
           QString::fromUtf8("、自由度 ") + QString::number(df);
  };
  return QString::fromUtf8("分散分析表:\n") + line("群間", a.ss_between, a.df_between) +
         QString::fromUtf8("、平均平方 ") + MeanText(a.ms_between) + QStringLiteral("、F = ") +
         MeanText(a.f) + QStringLiteral("\n") + line("群内", a.ss_within, a.df_within) +
         QString::fromUtf8("、平均平方 ") + MeanText(a.ms_within) + QStringLiteral(" (MSWG)\n") +
         line("全体", a.ss_total, a.df_total);
}

// file.layout is dereferenced, so the caller must check it first. With 12 groups the message lists
// the first 10 and adds "ほか 2 群", and all 12 go into the details; with 10 or fewer, all are listed
// and a plain message is shown.
void ShowGroupsRead(const analysis::ConditionsFile& file, UserDialogs& dialogs, QWidget* parent) {
  QString text = QString::fromUtf8("CSV ファイルを「") + LayoutTitle(*file.layout) +
                 QString::fromUtf8("」として読み込みました。") +
                 QString::number(file.groups.size()) + QString::fromUtf8(" 群:\n");
  QString details;
  for (std::size_t g = 0; g < file.groups.size(); ++g) {
    const QString line = GroupLine(file.groups[g]);
    if (g < kGroupsInMessage) text += QStringLiteral("\n") + line;
    details += line + QStringLiteral("\n");
  }
  const bool all_shown = file.groups.size() <= kGroupsInMessage;
  if (!all_shown) {
    text += QString::fromUtf8("\nほか ") + QString::number(file.groups.size() - kGroupsInMessage) +
            QString::fromUtf8(" 群 (詳細にすべて)");
  }
  // The ANOVA table is added only when the file has one, whether or not every group was listed.
  if (file.anova) text += QStringLiteral("\n\n") + AnovaLines(*file.anova);
  if (all_shown) {
    dialogs.ShowMessage(parent, ApplicationTitle(), text);
  } else {
    dialogs.ShowMessageWithDetails(parent, ApplicationTitle(), text, details);
  }
}

// Row 1 of each column holds the label and row 2 the mean; column 0 holds the headers. Three
// conditions, for example, give four columns filled in columns 1 to 3, and no conditions leave
// only the header column.
void PutIntoWindow(const analysis::DataFileContents& contents, QLineEdit& mswg, QLineEdit& n,
                   StringGrid& grid) {
  mswg.setText(Text(contents.mswg));
  n.setText(Text(contents.n));
  grid.SetColCount(static_cast<int>(contents.conditions.size()) + 1);
  for (int c = 1; c < grid.ColCount(); ++c) {
    const analysis::ConditionTexts& condition = contents.conditions[c - 1];
    grid.SetCell(c, 1, Text(condition.label));
    grid.SetCell(c, 2, Text(condition.mean));
  }
  RenumberHeaders(grid);
}

}  // namespace

// Column 0 holds headers, so data starts at column 1; texts are saved as they stand, with no
// trimming or parsing here.
void SaveDataFile(const std::string& path, const QLineEdit& mswg, const QLineEdit& n,
                  const StringGrid& grid) {
  analysis::DataFileContents contents;
  contents.mswg = mswg.text().toStdString();
  contents.n = n.text().toStdString();
  for (int c = 1; c < grid.ColCount(); ++c) {
    contents.conditions.push_back({grid.Cell(c, 1).toStdString(), grid.Cell(c, 2).toStdString()});
  }
  analysis::WriteDataFile(path, contents);
}

// Exceptions other than EAmbiguousLayout leave this function before the window is touched.
bool LoadDataFile(const std::string& path, QLineEdit& mswg, QLineEdit& n, StringGrid& grid,
                  UserDialogs& dialogs, QWidget* parent) {
  std::optional<analysis::ConditionsFile> file;
  try {
    // Numbers always with ".", which Calc reads whatever the locale.
    file = analysis::ReadConditionsFile(path, '.');
  } catch (const analysis::EAmbiguousLayout& ambiguity) {
    file = AskReading(ambiguity, dialogs, parent);
    // A cancelled choice returns false with nothing changed.
    if (!file) return false;
  }
  // The window is filled only once a complete file is in hand, so an earlier failure leaves the
  // fields and the grid unchanged.
  PutIntoWindow(file->contents, mswg, n, grid);
  if (file->layout) ShowGroupsRead(*file, dialogs, parent);
  return true;
}

}  // namespace regwfq::ui
