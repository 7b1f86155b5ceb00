#pragma once

#include <QWidget>

#include "ui/kept_files.h"
#include "ui/user_dialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace regwfq::ui {

class InputEditing;
class StringGrid;

// The main window: alpha, MSWG and N boxes, the condition grid and the six commands.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 559;  // outer size as designed, and the smallest
  static constexpr int kHeight = 361;

  explicit TForm1(UserDialogs& dialogs, QWidget* parent = nullptr);

  // True while a Calc run is in progress: the other commands are held back meanwhile.
  bool Busy() const { return busy_; }

  // The window's undo history and editing of its inputs.
  InputEditing& Editing() { return *editing_; }

  StringGrid* StringGrid1;
  QLabel* Label1;
  QLineEdit* AEdit;
  QLabel* Label2;
  QLineEdit* MSWGEdit;
  QPushButton* LoadButton;
  QPushButton* SaveButton;
  QPushButton* AddButton;
  QPushButton* DelButton;
  QPushButton* CalcButton;
  QPushButton* ExitButton;
  FileDialog OpenDialog1{FileDialogKind::Open};
  FileDialog SaveDialog1{FileDialogKind::Save};
  QLabel* Label3;
  QLineEdit* NEdit;
  // The report is a file to write: it is asked for with a save dialog of its own.
  FileDialog ReportDialog{FileDialogKind::Save};

 public slots:
  void ExitButtonClick();
  void CalcButtonClick();
  void AddButtonClick();
  void DelButtonClick();
  void LoadButtonClick();
  void SaveButtonClick();

  // Loads a data file or CSV file as Load does once its dialog has named it (a dropped file).
  void LoadFile(const QString& path);

 protected:
  void FormCreate();
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void LockInputs(bool locked);
  void ShowFileInTitle(const std::string& path);

  UserDialogs& dialogs_;
  InputEditing* editing_ = nullptr;  // undo, the clipboard and the grid's menu
  KeptFiles kept_files_;  // what Calc's report and Save must not destroy
  bool busy_ = false;
  bool cancel_requested_ = false;  // the user closed the window during a run
};

}  // namespace regwfq::ui
