/*
 * Shows a finished run's message, a read-only summary and a live figure whose options come from
 * the choice widgets below it. Every change to a choice rebuilds the figure from the results
 * through Options, and a build failure shows as text in the view instead. Saving asks for a file,
 * checks its name and that it is none of the kept files, then renders the figure and writes it
 * through a replacing file. Any refusal or error is reported in an error box.
 */
#include "ui/results_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "figure/figure_model.h"
#include "figure/figure_render.h"
#include "formats/errors.h"
#include "formats/replacing_file.h"
#include "formats/user_message.h"
#include "ui/design_font.h"
#include "ui/figure_view.h"
#include "ui/window_geometry.h"

namespace regwfq::ui {
namespace {

QComboBox* Choice(QWidget* parent, const char* name, const QStringList& items, int current) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  box->setCurrentIndex(current);
  return box;
}

QPlainTextEdit* SummaryText(QWidget* parent, const QString& summary) {
  auto* text = new QPlainTextEdit(summary, parent);
  text->setObjectName("SummaryText");
  text->setReadOnly(true);
  text->setFont(FixedPitchFont(12));
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  // At least as wide as fifty zeros in the fixed-pitch font; lines are not wrapped, so longer ones
  // scroll sideways.
  text->setMinimumWidth(text->fontMetrics().horizontalAdvance(QString(50, QChar('0'))));
  return text;
}

}  // namespace

ResultsDialog::ResultsDialog(QWidget* parent, UserDialogs& dialogs, const ResultsMessage& message)
    : QDialog(parent),
      dialogs_(dialogs),
      results_(*message.results),
      kept_(message.kept),
      suggested_(message.figure_name) {
  setObjectName("ResultsDialog");
  setWindowTitle(message.caption);
  setFont(DesignFont(12));
  auto* text = new QLabel(message.text, this);
  text->setObjectName("MessageText");
  view_ = new FigureView(this);
  auto* figure_side = new QVBoxLayout;
  figure_side->addWidget(view_, 1);
  figure_side->addWidget(MakeChoices());
  auto* sides = new QHBoxLayout;
  // The figure gets the larger share: it is drawn to fit, the summary can scroll.
  sides->addWidget(SummaryText(this, message.summary), 2);
  sides->addLayout(figure_side, 3);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addLayout(sides, 1);
  layout->addWidget(buttons);
  // Needs view_ and the choice widgets from MakeChoices, both created above, so it must stay after
  // them.
  Redraw();
  // Room for the summary's columns and a figure large enough to read, within the screen.
  const QScreen* screen = parent != nullptr ? parent->screen() : this->screen();
  // With no screen the room is just the minimum of 1100 x 760; otherwise it is 90% of the screen's
  // available area.
  const QSize room = screen != nullptr ? screen->availableSize() * 0.9 : QSize(1100, 760);
  // The size hint grows to at least 1100 x 760, then shrinks to the room. With 1280 x 800
  // available the room is 1152 x 720, so a hint of 900 x 600 becomes 1100 x 720.
  resize(sizeHint().expandedTo(QSize(1100, 760)).boundedTo(room));
}

void ResultsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs after QDialog's own show handling, so this placement is the last one applied.
  CentreOnScreen(*this, parentWidget());
}

QWidget* ResultsDialog::MakeChoices() {
  auto* choices = new QWidget(this);
  // Only the axis labels are taken from the defaults; the combo boxes start at their first item,
  // except the width.
  const figure::FigureOptions defaults;
  error_bars_ = Choice(choices, "ErrorBarsBox", {"±1 SE", "95% 信頼区間"}, 0);
  marks_ = Choice(choices, "MeansBox", {"点", "棒"}, 0);
  // Chooses the wide figure when results_.A exceeds 20: A = 21 selects 17.5 cm, while A = 20 keeps
  // 8.5 cm.
  width_ = Choice(choices, "WidthBox", {"8.5 cm (1 段組)", "17.5 cm (2 段組)"},
                  results_.A > 20 ? 1 : 0);
  x_label_ = new QLineEdit(QString::fromStdString(defaults.x_label), choices);
  x_label_->setObjectName("XLabelEdit");
  y_label_ = new QLineEdit(QString::fromStdString(defaults.y_label), choices);
  y_label_->setObjectName("YLabelEdit");
  auto* save = new QPushButton("図を保存...", choices);
  save->setObjectName("SaveFigureButton");
  saved_ = new QLabel(choices);
  saved_->setObjectName("SavedText");
  auto* form = new QFormLayout(choices);
  form->setContentsMargins(0, 0, 0, 0);
  form->addRow("エラーバー", error_bars_);
  form->addRow("平均値", marks_);
  form->addRow("幅", width_);
  form->addRow("X 軸のラベル", x_label_);
  form->addRow("Y 軸のラベル", y_label_);
  form->addRow(save, saved_);
  // Any change of a choice or a label redraws at once, so the view follows the choices.
  for (QComboBox* box : {error_bars_, marks_, width_}) {
    connect(box, &QComboBox::currentIndexChanged, this, &ResultsDialog::Redraw);
  }
  for (QLineEdit* edit : {x_label_, y_label_}) {
    connect(edit, &QLineEdit::textChanged, this, &ResultsDialog::Redraw);
  }
  connect(save, &QPushButton::clicked, this, &ResultsDialog::SaveFigure);
  return choices;
}

figure::FigureOptions ResultsDialog::Options() const {
  figure::FigureOptions options;
  // The index order must match the item lists in MakeChoices: index 0 of each box is the first
  // item listed there.
  options.error_bars = error_bars_->currentIndex() == 0 ? figure::ErrorBars::StandardError
                                                        : figure::ErrorBars::ConfidenceInterval;
  options.marks = marks_->currentIndex() == 0 ? figure::MeanMarks::Points : figure::MeanMarks::Bars;
  options.width_cm = width_->currentIndex() == 0 ? 8.5 : 17.5;
  options.x_label = x_label_->text().toStdString();
  options.y_label = y_label_->text().toStdString();
  return options;
}

void ResultsDialog::Redraw() {
  try {
    view_->SetFigure(figure::BuildFigure(results_, Options()));
  } catch (const std::exception& e) {  // a FigureError, or memory running out
    view_->SetFailure(QString::fromStdString(formats::ErrorDisplayText(e.what())));
  }
}

void ResultsDialog::SaveFigure() {
  const std::optional<QString> chosen =
      dialogs_.ChooseFile(this, FileDialogKind::Save, "図を保存する", suggested_,
                          {"図 (*.svg *.pdf *.png)", "すべてのファイル (*)"});
  if (!chosen) return;
  // Remembered even when writing fails, so the next save starts from the name just tried.
  suggested_ = *chosen;
  // A filled optional carries the message to show; nullopt means the figure was written.
  if (const std::optional<QString> failure = WriteFigure(*chosen)) {
    dialogs_.ShowError(this, windowTitle(), *failure);
    return;
  }
  saved_->setText("保存しました: " + *chosen);
}

std::optional<QString> ResultsDialog::WriteFigure(const QString& path) const {
  const std::string name = path.toStdString();
  const std::optional<figure::FileFormat> format = figure::FormatOfFile(name);
  // A name that is not recognised is refused before anything is rendered or written.
  if (!format) {
    return "図のファイル名は .svg、.pdf、.png のいずれかで終わらなければなりません: " + path;
  }
  // Wrapped as a named file so the same-file check can compare it with kept_.
  const formats::NamedFile figure{name, {formats::MessageId::TheFigureFile, {name}},
                                  formats::UserMessage(formats::MessageId::TheFigure)};
  // Refuses a path that matches one of the kept files, so saving the figure cannot overwrite any
  // of them.
  if (const auto refusal = formats::SameFileRefusalMessage(kept_, {figure})) {
    return QString::fromStdString(refusal->Japanese());
  }
  try {
    // Built again from the current choices rather than taken from the view.
    const std::string bytes =
        figure::RenderFigure(figure::BuildFigure(results_, Options()), *format);
    // Commit is reached only after the bytes are written; a throw before it leaves Commit
    // uncalled.
    formats::ReplacingFile file(name);
    file.File().WriteRaw(bytes);
    file.Commit();
  } catch (const std::exception& e) {
    // The error is prefixed with the file name and worded in Japanese to match the dialog.
    return QString::fromStdString(
        name + ": " +
        formats::ErrorDisplayText(formats::ErrorText(e, formats::Language::Japanese)));
  }
  return std::nullopt;
}

}  // namespace regwfq::ui
