#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/temp_dir.h"
#include "scripted_dialogs.h"
#include "ui/main_form.h"
#include "ui/string_grid.h"

// Failure messages show texts, not arrays of UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << '{' << list.join("\", \"").toStdString() << '}';
}

namespace regwfq::ui::testing {

// A shown main window in its start-up state with scripted dialogs, and a scratch folder.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>(dialogs);
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    grid = form->StringGrid1;
    // A fresh folder per run: runs from several checkouts at once never share one.
    scratch = std::make_unique<TempDir>("regwfq-ui-");
    dir = scratch->path();
  }
  void TearDown() override {
    form.reset();
    scratch.reset();
  }

  QString Path(const std::string& name) const {
    return QString::fromStdString((dir / name).string());
  }

  // Types into a data cell as a user would: select it, type the first key on the grid (which
  // opens the editor), the rest into the editor. Non-Latin text arrives as an input method
  // would commit it.
  void TypeIntoCell(int col, int row, const QString& text) {
    grid->SetEditorMode(false);
    grid->SetCurrentCell(col, row);
    grid->setFocus();
    if (text.isEmpty()) {
      grid->SetEditorMode(true);
      grid->CellEditor()->selectAll();
      QTest::keyClick(grid->CellEditor(), Qt::Key_Delete);
      return;
    }
    if (text.at(0).unicode() < 0x80) {
      QTest::keyClick(grid, text.at(0).toLatin1());
      ASSERT_NE(grid->CellEditor(), nullptr);
      Type(grid->CellEditor(), text.mid(1));
    } else {
      grid->SetEditorMode(true);
      grid->CellEditor()->selectAll();
      Type(grid->CellEditor(), text);
    }
  }

  static void Type(QLineEdit* edit, const QString& text) {
    bool latin = true;
    for (QChar c : text) latin = latin && c.unicode() < 0x80;
    if (latin) {
      QTest::keyClicks(edit, text);
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QApplication::sendEvent(edit, &commit);
    }
  }

  // Replaces the text of an edit box by typing.
  static void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    Type(edit, text);
  }

  // Fills the grid with the given conditions (labels and means), adding columns as needed.
  void SetConditions(const std::vector<std::pair<QString, QString>>& conditions) {
    grid->SetColCount(static_cast<int>(conditions.size()) + 1);
    for (std::size_t i = 0; i < conditions.size(); ++i) {
      const int c = static_cast<int>(i) + 1;
      grid->SetCell(c, 0, QString::fromUtf8("条件 ") + QString::number(c));
      grid->SetCell(c, 1, conditions[i].first);
      grid->SetCell(c, 2, conditions[i].second);
    }
  }

  static std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

  ScriptedDialogs dialogs;
  std::unique_ptr<TForm1> form;
  StringGrid* grid = nullptr;
  std::unique_ptr<TempDir> scratch;
  std::filesystem::path dir;
};

}  // namespace regwfq::ui::testing
