/*
 * Builds the main window's controls at their designed places and runs its six commands. The
 * constructor lays out the controls, fills in the start-up contents and only then creates
 * InputEditing, so undo stops at the filled-in state. Every command first checks busy_, which Calc
 * holds for its whole run while the inputs are locked. A close during a run only sets
 * cancel_requested_, which the run's platform turns into RunCancelled. Load and Save record their
 * files in kept_files_, which Calc's report and the next Save check against, and each command's
 * change to the inputs is wrapped in one undo step.
 */
#include "ui/main_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "session/calc_command.h"
#include "ui/command_shortcuts.h"
#include "ui/data_file_commands.h"
#include "ui/design_font.h"
#include "ui/edit_history.h"
#include "ui/error_display.h"
#include "ui/file_drop.h"
#include "ui/grid_editing.h"
#include "ui/growing_window.h"
#include "ui/input_editing.h"
#include "ui/qt_platform.h"
#include "ui/start_of_text.h"
#include "ui/string_grid.h"

namespace regwfq::ui {
namespace {

template <typename T>
T* Control(QWidget* parent, const char* name, QRect geometry) {
  // Each control gets the window as parent, its name, its designed place and the designed font at
  // 16; callers set anything else.
  auto* control = new T(parent);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(geometry);
  control->setFont(DesignFont(16));
  return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry, const char* caption) {
  QLabel* label = Control<QLabel>(parent, name, geometry);
  label->setText(QString::fromUtf8(caption));
  // The designed widths fit the designed font; a wider substitute gets a smaller size rather
  // than a cut caption, so the label keeps its place beside its edit box.
  QFont font = label->font();
  // Steps down one size at a time, never below 10: Label1's caption is checked against its 68-wide
  // box, shrinking from 16 until it fits or 10 is reached.
  while (font.pixelSize() > 10 &&
         QFontMetrics(font).horizontalAdvance(label->text()) > geometry.width())
    font.setPixelSize(font.pixelSize() - 1);
  label->setFont(font);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

// A dialog's filters: the files it is for, then every file (a data file may have any name).
QStringList TextFilters(const QString& first) {
  return {first, QString::fromUtf8("すべてのファイル (*)")};
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry, const char* caption) {
  QPushButton* button = Control<QPushButton>(parent, name, geometry);
  button->setText(QString::fromUtf8(caption));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TForm1::TForm1(UserDialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
  // The controls must exist before FormCreate fills them.
  BuildControls();
  FormCreate();
  // The start-up state is where undo stops.
  editing_ = new InputEditing(*this, dialogs_);
}

void TForm1::BuildControls() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("REGW FQ Test"));
  setFont(DesignFont(12));
  setAutoFillBackground(true);
  // The designed place and size; GrowingWindow refits the size to the screen once the window is
  // shown.
  move(192, 107);
  resize(kWidth, kHeight);

  // Created in tab order, so Qt's default focus chain is already the designed one.
  StringGrid1 = new StringGrid(this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  // The grid is the control GrowingWindow widens as the window grows; its height stays 97.
  StringGrid1->setGeometry(24, 64, 505, 97);
  StringGrid1->SetDefaultColWidth(64);
  StringGrid1->SetDefaultRowHeight(24);
  Label1 = MakeLabel(this, "Label1", {64, 24, 68, 16}, "Alpha(%) =");
  Label2 = MakeLabel(this, "Label2", {256, 24, 58, 16}, "MSWG =");
  Label3 = MakeLabel(this, "Label3", {32, 176, 23, 16}, "N =");
  AEdit = Control<QLineEdit>(this, "AEdit", {136, 16, 57, 24});
  MSWGEdit = Control<QLineEdit>(this, "MSWGEdit", {320, 16, 145, 24});
  LoadButton = MakeButton(this, "LoadButton", {64, 216, 75, 25}, "読  込");
  SaveButton = MakeButton(this, "SaveButton", {64, 272, 75, 25}, "保  存");
  AddButton = MakeButton(this, "AddButton", {232, 216, 75, 25}, "追  加");
  DelButton = MakeButton(this, "DelButton", {232, 272, 75, 25}, "削  除");
  CalcButton = MakeButton(this, "CalcButton", {400, 216, 75, 25}, "計  算");
  ExitButton = MakeButton(this, "ExitButton", {400, 272, 75, 25}, "終  了");
  NEdit = Control<QLineEdit>(this, "NEdit", {64, 176, 65, 24});
  for (QLineEdit* field : {AEdit, MSWGEdit, NEdit}) new StartOfText(*field);

  QWidget* const tab_order[] = {StringGrid1, AEdit,     MSWGEdit,   LoadButton, SaveButton,
                                AddButton,   DelButton, CalcButton, ExitButton, NEdit};
  // Each control is chained to the next: 9 calls for these 10, with NEdit last, so the chain stays
  // as designed whatever the order of creation.
  for (std::size_t i = 0; i + 1 < std::size(tab_order); ++i)
    setTabOrder(tab_order[i], tab_order[i + 1]);

  connect(LoadButton, &QPushButton::clicked, this, &TForm1::LoadButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TForm1::SaveButtonClick);
  connect(AddButton, &QPushButton::clicked, this, &TForm1::AddButtonClick);
  connect(DelButton, &QPushButton::clicked, this, &TForm1::DelButtonClick);
  connect(CalcButton, &QPushButton::clicked, this, &TForm1::CalcButtonClick);
  connect(ExitButton, &QPushButton::clicked, this, &TForm1::ExitButtonClick);
  // None of these keys edits a cell or an edit box.
  AssignCommandKeys({{LoadButton, QKeySequence(Qt::CTRL | Qt::Key_O)},
                     {SaveButton, QKeySequence(Qt::CTRL | Qt::Key_S)},
                     {AddButton, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert)},
                     {DelButton, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)},
                     {CalcButton, QKeySequence(Qt::Key_F5)},
                     {ExitButton, QKeySequence(Qt::CTRL | Qt::Key_Q)}});
  // The designed outer size becomes the window's smallest, and the grid alone widens past it.
  new GrowingWindow(*this, QSize(kWidth, kHeight), *StringGrid1);
  // A drop is taken only when no run is busy, and it then goes the way a file chosen in Load's
  // dialog goes.
  new FileDrop(*this, [this] { return !busy_; }, [this](const QString& path) { LoadFile(path); });
}

void TForm1::FormCreate() {
  AEdit->setText(QStringLiteral("5"));
  NEdit->setText(QStringLiteral("???"));
  MSWGEdit->setText(QStringLiteral("?????"));
  StringGrid1->SetColCount(3);
  StringGrid1->SetRowCount(3);
  StringGrid1->setFont(DesignFont(16));
  // Cells are set as (column, row): column 0 and row 0 carry the captions, and conditions 1 and 2
  // take columns 1 and 2.
  StringGrid1->SetCell(0, 1, QString::fromUtf8("ラベル"));
  StringGrid1->SetCell(0, 2, QString::fromUtf8("平均値"));
  StringGrid1->SetCell(1, 0, QString::fromUtf8("条件 1"));
  StringGrid1->SetCell(1, 1, QString());
  StringGrid1->SetCell(2, 0, QString::fromUtf8("条件 2"));
  StringGrid1->SetCell(2, 1, QString());
  StringGrid1->SetCurrentCell(1, 1);
  StringGrid1->SetEditingAllowed(true);
  StringGrid1->setFocus();
  // The editor opens on cell (1, 1) so typing starts at once; InputEditing, created after this,
  // guards that open editor.
  StringGrid1->SetEditorMode(true);
}

void TForm1::LockInputs(bool locked) {
  // The history, the grid and the three fields are locked together, and unlocking reverses each of
  // them.
  editing_->SetLocked(locked);
  StringGrid1->SetEditingAllowed(!locked);
  AEdit->setReadOnly(locked);
  MSWGEdit->setReadOnly(locked);
  NEdit->setReadOnly(locked);
}

void TForm1::ExitButtonClick() { close(); }

void TForm1::closeEvent(QCloseEvent* event) {
  if (busy_) {
    // The run still uses this window and its report: unwind it first, then close.
    cancel_requested_ = true;
    event->ignore();
    return;
  }
  event->accept();
}

void TForm1::CalcButtonClick() {
  if (busy_) return;
  DropBlankAppended(*StringGrid1);  // F5 right after Enter on the last mean
  // Set before anything else, so a click that arrives among the events processed during the run
  // returns at the check above.
  busy_ = true;
  cancel_requested_ = false;
  LockInputs(true);
  // A report name is suggested beside the file last loaded or saved, e.g. /data/x.txt gives
  // /data/x_結果.txt; with no such file the dialog's name is left as it is.
  if (const auto& data_file = kept_files_.DataFile()) {
    ReportDialog.FileName = QString::fromStdString(ReportNameFor(*data_file));
  }
  ReportDialog.Filter = TextFilters(QString::fromUtf8("テキストファイル (*.txt)"));
  // The lambda reads cancel_requested_ at each check, so a close during the run is seen at the
  // search's next call out; the kept files are taken as they stand when the run starts.
  QtPlatform platform(
      *this, ReportDialog, dialogs_, [this] { return cancel_requested_; }, kept_files_.ForReport());
  // Reads the controls' text at each call; the lock keeps that text unchanged while the run reads
  // it.
  WindowInputSource input(*AEdit, *MSWGEdit, *NEdit, *StringGrid1);
  try {
    analysis::RunCalcCommand(input, platform);
  } catch (const RunCancelled&) {
    // The user closed the window: the unfinished report was dropped on the way out.
  } catch (...) {
    // After a close request, a failure met while unwinding is not shown.
    if (!cancel_requested_) ShowCurrentException(dialogs_, this);
  }
  // busy_ is cleared before close(), or closeEvent would refuse the close again.
  busy_ = false;
  LockInputs(false);
  if (cancel_requested_ || platform.CloseRequested() || platform.TerminateRequested()) close();
  // A terminate request closes the window and then quits the application.
  if (platform.TerminateRequested()) QCoreApplication::quit();
}

void TForm1::AddButtonClick() {
  if (busy_) return;
  try {
    // The step's scope covers AddCondition, so the whole addition undoes as one step.
    EditHistory::Command step(editing_->History());
    AddCondition(*StringGrid1);
  } catch (...) {
    ShowCurrentException(dialogs_, this);
  }
}

void TForm1::DelButtonClick() {
  if (busy_) return;
  try {
    // As for Add: the deletion undoes as one step.
    EditHistory::Command step(editing_->History());
    DeleteCondition(*StringGrid1);
  } catch (...) {
    ShowCurrentException(dialogs_, this);
  }
}

void TForm1::LoadButtonClick() {
  if (busy_) return;
  OpenDialog1.Title = QString::fromUtf8("データファイル・CSV ファイルを読み込む");
  OpenDialog1.Filter = TextFilters(QString::fromUtf8("データファイル・CSV ファイル (*.txt *.csv)"));
  // A cancelled dialog loads nothing.
  if (!OpenDialog1.Execute(dialogs_, this)) return;
  LoadFile(OpenDialog1.FileName);
}

void TForm1::LoadFile(const QString& path) {
  if (busy_) return;
  try {
    OpenDialog1.FileName = path;  // offered by the next Load, as if chosen there
    const std::string file = path.toStdString();
    // One undo step covers whatever LoadDataFile changes in the fields and the grid.
    EditHistory::Command step(editing_->History());
    // The kept file and the title change only when the load reports success; a thrown failure is
    // shown below and leaves both as they were.
    if (LoadDataFile(file, *MSWGEdit, *NEdit, *StringGrid1, dialogs_, this)) {
      kept_files_.Loaded(file);
      ShowFileInTitle(file);
    }
  } catch (...) {
    ShowCurrentException(dialogs_, this);
  }
}

void TForm1::ShowFileInTitle(const std::string& path) {
  // Only the file's name, without its folder, goes before the program's name.
  setWindowTitle(QFileInfo(QString::fromStdString(path)).fileName() +
                 QStringLiteral(" - REGW FQ Test"));
}

void TForm1::SaveButtonClick() {
  if (busy_) return;
  // Done before the dialog, as Calc does before its run, so what is saved matches what Calc would
  // read.
  DropBlankAppended(*StringGrid1);
  try {
    SaveDialog1.Title = QString::fromUtf8("データファイルを保存する");
    SaveDialog1.Filter = TextFilters(QString::fromUtf8("データファイル (*.txt)"));
    if (!SaveDialog1.Execute(dialogs_, this)) return;
    const std::string path = SaveDialog1.FileName.toStdString();
    // Checked before anything is written, so a loaded CSV of raw observations is never replaced by
    // the data file.
    if (const std::optional<formats::UserMessage> refusal = kept_files_.SaveRefusal(path)) {
      dialogs_.ShowMessage(this, ApplicationTitle(), QString::fromStdString(refusal->Japanese()));
      return;
    }
    SaveDataFile(path, *MSWGEdit, *NEdit, *StringGrid1);
    // Recorded only after SaveDataFile returns; a throw leaves the kept files and the title as
    // they were.
    kept_files_.Saved(path);
    ShowFileInTitle(path);
  } catch (...) {
    ShowCurrentException(dialogs_, this);
  }
}

}  // namespace regwfq::ui
