/*
 * Lays out the candidate readings of a file side by side in a modal dialog. Each reading is a
 * group box holding either a read-only table of its groups or the reason it was refused. A usable
 * box's button ends the dialog with kFirstChoice plus its index, and Choose turns that code back
 * into the index. Cancel rejects the dialog, which gives nullopt.
 */
#include "ui/reading_choice_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/design_font.h"

namespace regwfq::ui {

namespace {

// Dialog results above QDialog's Accepted name the reading chosen.
constexpr int kFirstChoice = 100;

// One row per group, each giving its three texts to the label, n and mean columns in that order.
QTableWidget* GroupsTable(const ReadingChoice& reading, QWidget* parent) {
  auto* table = new QTableWidget(static_cast<int>(reading.groups.size()), 3, parent);
  table->setHorizontalHeaderLabels(
      {QString::fromUtf8("ラベル"), QStringLiteral("n"), QString::fromUtf8("平均値")});
  table->verticalHeader()->setVisible(false);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setFocusPolicy(Qt::NoFocus);  // a table to read; the buttons are what is chosen
  table->setWordWrap(false);
  for (int row = 0; row < table->rowCount(); ++row) {
    for (int column = 0; column < 3; ++column) {
      auto* item = new QTableWidgetItem(reading.groups[static_cast<std::size_t>(row)][column]);
      // The n and mean columns align right so their digits line up.
      if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table->setItem(row, column, item);
    }
  }
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

}  // namespace

ReadingChoiceDialog::ReadingChoiceDialog(QWidget* parent, const QString& caption,
                                         const QString& question,
                                         const std::vector<ReadingChoice>& readings)
    : QDialog(parent) {
  setWindowTitle(caption);
  setFont(DesignFont(12));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(question, this);
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* row = new QHBoxLayout;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    row->addWidget(ReadingBox(readings[i], static_cast<int>(i)));
  }
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(720, 420);
}

QWidget* ReadingChoiceDialog::ReadingBox(const ReadingChoice& reading, int index) {
  auto* box = new QGroupBox(reading.title, this);
  auto* layout = new QVBoxLayout(box);
  if (reading.refusal.isEmpty()) {
    layout->addWidget(GroupsTable(reading, box));
  } else {
    auto* refusal =
        new QLabel(QString::fromUtf8("この読み方では読み込めません:\n") + reading.refusal, box);
    refusal->setTextFormat(Qt::PlainText);  // the file's texts are never markup
    refusal->setWordWrap(true);
    refusal->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(refusal, 1);
  }
  auto* choose = new QPushButton(QString::fromUtf8("この読み方で読み込む"), box);
  // Disabled for a refused reading, so only usable readings can end the dialog with a choice.
  choose->setEnabled(reading.refusal.isEmpty());
  // Without auto-default, a focused choose button does not become the dialog's default, so Enter
  // does not pick a reading.
  choose->setAutoDefault(false);
  // Reading 0 ends the dialog with 100 and reading 2 with 102, both above Accepted (1) and
  // Rejected (0).
  connect(choose, &QPushButton::clicked, this, [this, index] { done(kFirstChoice + index); });
  layout->addWidget(choose);
  return box;
}

std::optional<int> ReadingChoiceDialog::Choose() {
  const int result = exec();
  // Cancel, Escape or closing the window gives Rejected (0), which is below kFirstChoice; a result
  // of 102 yields index 2.
  if (result < kFirstChoice) return std::nullopt;
  return result - kFirstChoice;
}

}  // namespace regwfq::ui
