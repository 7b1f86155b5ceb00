#pragma once

#include <memory>
#include <string>

namespace regwfq::analysis {

enum class ProgressKind { F, Q };

// The small log window of one critical value search. Log keeps the last 21 lines.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void Log(const std::string& line) = 0;
  virtual void Repaint() = 0;  // paint at once
};

// What a search shown to the user needs from the platform that runs it: the window app
// implements it with Qt, the command line and the tests headlessly.
class SearchHost {
 public:
  virtual ~SearchHost() = default;
  // Creates the progress window of one search, centred on the screen, visible and painted,
  // with its design caption ("Calc F" or "Calc q"). Destroyed when the pointer is released.
  virtual std::unique_ptr<ProgressWindow> OpenProgressWindow(ProgressKind kind) = 0;
  virtual void RepaintOwner() = 0;
  // Lets pending user-interface events run; called at the head of every 2-D quadrature step.
  virtual void ProcessEvents() = 0;
  // A modal message with an OK button; returns once dismissed.
  virtual void ShowMessage(const std::string& text) = 0;
  // Asks the application to end once control is back in its event loop.
  virtual void RequestTerminate() = 0;
};

}  // namespace regwfq::analysis
