#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

namespace regwfq::ui {

// The log window of one critical value search: Memo2 keeps the last 21 lines logged.
class TProgressForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 283;  // outer size as designed
  static constexpr int kHeight = 206;

  void ProgressLog(const QString& text);
  int LineCount() const { return line_count_; }
  QStringList Lines() const;

  QPlainTextEdit* Memo2;

 protected:
  TProgressForm(QWidget* owner, const QString& name, const QString& design_caption);
  void showEvent(QShowEvent* event) override;

 private:
  int line_count_ = 0;  // QPlainTextEdit cannot tell an empty memo from one empty line
};

class TFormF : public TProgressForm {
  Q_OBJECT
 public:
  explicit TFormF(QWidget* owner);
};

class TFormQ : public TProgressForm {
  Q_OBJECT
 public:
  explicit TFormQ(QWidget* owner);
};

}  // namespace regwfq::ui
