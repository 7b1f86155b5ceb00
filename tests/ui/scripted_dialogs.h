#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/user_dialogs.h"

namespace regwfq::ui::testing {

// Answers the window's dialogs from a script and records what it was asked.
class ScriptedDialogs : public UserDialogs {
 public:
  struct FileRequest {
    FileDialogKind kind;
    QString title;
    QString offered_name;
    QStringList filters;
  };
  struct Box {
    QString caption;
    QString text;
    bool error;
    QString details = {};
  };

  std::deque<std::optional<QString>> file_answers;  // nullopt: cancel; none left: cancel
  std::vector<FileRequest> file_requests;
  std::vector<Box> boxes;
  std::function<void(const Box&)> on_box;  // runs while the "modal" box is up
  struct ReadingRequest {
    QString caption;
    QString question;
    std::vector<ReadingChoice> readings;
  };
  std::deque<std::optional<int>> reading_answers;  // nullopt: cancel; none left: cancel
  std::vector<ReadingRequest> reading_requests;
  // The results each final message showed (its box is recorded too).
  std::vector<analysis::AnalysisResults> results_shown;

  std::optional<QString> ChooseFile(QWidget*, FileDialogKind kind, const QString& title,
                                    const QString& file_name,
                                    const QStringList& filters = {}) override {
    file_requests.push_back({kind, title, file_name, filters});
    if (file_answers.empty()) return std::nullopt;
    if (!file_answers.front()) {
      file_answers.pop_front();
      return std::nullopt;
    }
    // Taken out as a QString: copying the optional itself draws a false GCC 12 warning.
    QString answer = *file_answers.front();
    file_answers.pop_front();
    return answer;
  }
  void ShowMessage(QWidget*, const QString& caption, const QString& text) override {
    Record({caption, text, false});
  }
  void ShowMessageWithDetails(QWidget*, const QString& caption, const QString& text,
                              const QString& details) override {
    Record({caption, text, false, details});
  }
  void ShowError(QWidget*, const QString& caption, const QString& text) override {
    Record({caption, text, true});
  }
  std::optional<int> ChooseReading(QWidget*, const QString& caption, const QString& question,
                                   const std::vector<ReadingChoice>& readings) override {
    reading_requests.push_back({caption, question, readings});
    if (reading_answers.empty()) return std::nullopt;
    const std::optional<int> answer = reading_answers.front();
    reading_answers.pop_front();
    return answer;
  }
  void ShowResults(QWidget*, const ResultsMessage& message) override {
    results_shown.push_back(*message.results);
    Record({message.caption, message.text, false, message.summary});
  }

 private:
  void Record(const Box& box) {
    boxes.push_back(box);
    if (on_box) on_box(box);
  }
};

}  // namespace regwfq::ui::testing
