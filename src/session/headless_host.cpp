/*
 * Records, without a screen, what each search does to its host. Every window shares its
 * HeadlessWindowRecord with the host's list through a shared_ptr, so the record stays readable
 * after the window is destroyed. Every call also appends to the host's single trace, in call
 * order.
 */
#include "session/headless_host.h"

#include <utility>

namespace regwfq::analysis {

void MemoLog::Add(const std::string& line) {
  while (lines_.size() > 20) lines_.pop_front();
  lines_.push_back(line);
}

class HeadlessSearchHost::Window : public ProgressWindow {
 public:
  Window(HeadlessSearchHost& host, std::shared_ptr<HeadlessWindowRecord> record)
      : host_(host), record_(std::move(record)) {}
  // Closing is recorded at destruction, which shows whether the window was released when its
  // search returned or threw; the host must outlive the window.
  ~Window() override {
    record_->closed = true;
    host_.trace_.push_back("close");
  }

  void SetCaption(const std::string& caption) override {
    record_->captions.push_back(caption);
    host_.trace_.push_back("caption " + caption);
  }
  void Log(const std::string& line) override {
    record_->memo.Add(line);
    record_->lines.push_back(line);
    host_.trace_.push_back("log " + line);
    // Flushed after each line so echoed lines appear while a long search still runs.
    if (host_.echo_ != nullptr) *host_.echo_ << line << '\n' << std::flush;
  }
  void Repaint() override {
    ++record_->repaints;
    host_.trace_.push_back("repaint");
  }

 private:
  HeadlessSearchHost& host_;
  std::shared_ptr<HeadlessWindowRecord> record_;
};

std::unique_ptr<ProgressWindow> HeadlessSearchHost::OpenProgressWindow(ProgressKind kind) {
  auto record = std::make_shared<HeadlessWindowRecord>();
  record->kind = kind;
  record->captions.push_back(kind == ProgressKind::F ? "Calc F" : "Calc q");
  windows_.push_back(record);
  trace_.push_back(kind == ProgressKind::F ? "open F" : "open Q");
  // The host keeps one pointer to the record and the window gets the other, so both see the same
  // record.
  return std::make_unique<Window>(*this, std::move(record));
}

void HeadlessSearchHost::RepaintOwner() { trace_.push_back("repaint owner"); }

void HeadlessSearchHost::ShowMessage(const std::string& text) {
  messages_.push_back(text);
  trace_.push_back("message " + text);
}

void HeadlessSearchHost::RequestTerminate() {
  terminateRequested_ = true;
  trace_.push_back("terminate");
}

}  // namespace regwfq::analysis
