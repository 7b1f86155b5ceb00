#include "ui/data_file_commands.h"

#include <QLineEdit>

#include "analysis/data_file.h"
#include "analysis/raw_conditions.h"
#include "formats/number_text.h"
#include "ui/grid_editing.h"
#include "ui/string_grid.h"

namespace regwfq::ui {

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

void LoadDataFile(const std::string& path, QLineEdit& mswg, QLineEdit& n, StringGrid& grid) {
  // Numbers always with ".", which Calc reads whatever the locale.
  const analysis::DataFileContents contents = analysis::ReadConditionsFile(path, '.');
  mswg.setText(QString::fromStdString(contents.mswg));
  n.setText(QString::fromStdString(contents.n));
  grid.SetColCount(static_cast<int>(contents.conditions.size()) + 1);
  for (int c = 1; c < grid.ColCount(); ++c) {
    const analysis::ConditionTexts& condition = contents.conditions[c - 1];
    grid.SetCell(c, 1, QString::fromStdString(condition.label));
    grid.SetCell(c, 2, QString::fromStdString(condition.mean));
  }
  RenumberHeaders(grid);
}

}  // namespace regwfq::ui
