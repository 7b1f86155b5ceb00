#pragma once

#include <QDialog>

#include "procedure/results.h"
#include "figure/figure_options.h"
#include "ui/user_dialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace regwfq::ui {

class FigureView;

// The final message of a completed run: its text over the summary of the results and their
// figure side by side, the figure's choices under it and a button that saves it as SVG, PDF or
// PNG. OK closes it as it closed the message box.
class ResultsDialog : public QDialog {
  Q_OBJECT

 public:
  ResultsDialog(QWidget* parent, UserDialogs& dialogs, const ResultsMessage& message);

  // The figure as the choices now ask for it.
  figure::FigureOptions Options() const;
  // Asks for a file and writes the figure to it; a refusal or failure is shown to the user.
  void SaveFigure();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* MakeChoices();
  void Redraw();
  // The figure's file, or a message saying why it was not written.
  std::optional<QString> WriteFigure(const QString& path) const;

  UserDialogs& dialogs_;
  analysis::AnalysisResults results_;
  std::vector<formats::NamedFile> kept_;
  QString suggested_;
  FigureView* view_ = nullptr;
  QComboBox* error_bars_ = nullptr;
  QComboBox* marks_ = nullptr;
  QComboBox* width_ = nullptr;
  QLineEdit* x_label_ = nullptr;
  QLineEdit* y_label_ = nullptr;
  QLabel* saved_ = nullptr;
};

}  // namespace regwfq::ui
