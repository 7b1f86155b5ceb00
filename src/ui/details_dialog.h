#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace regwfq::ui {

// A message with a longer text the user can unfold: a table aligned in columns, shown in a
// fixed-pitch font without wrapping. Unfolded, the dialog opens large enough for the whole
// text where the screen has room (a summary of ten conditions reads without scrolling), and
// can be resized.
class DetailsDialog : public QDialog {
 public:
  DetailsDialog(QWidget* parent, const QString& caption, const QString& text,
                const QString& details);

  // Whether the details are unfolded, and unfolding them as the button does.
  bool DetailsShown() const;
  void ShowDetails(bool shown);

  QPlainTextEdit* Details() const { return details_; }

 private:
  QSize DetailsSize() const;

  QPlainTextEdit* details_;
  QPushButton* toggle_;
};

}  // namespace regwfq::ui
