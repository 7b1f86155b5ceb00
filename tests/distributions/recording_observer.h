#pragma once

#include <string>
#include <vector>

#include "distributions/search_observer.h"

namespace regwfq::distributions {

// Keeps what a search reported: every log line, and how often it reached a checkpoint or met a
// bracket whose ends do not enclose the target.
class RecordingObserver : public SearchObserver {
 public:
  void Log(const std::string& line) override { lines.push_back(line); }
  void Checkpoint() override { ++checkpoints; }
  void BadBracket() override { ++badBrackets; }

  std::vector<std::string> lines;
  long checkpoints = 0;
  int badBrackets = 0;
};

}  // namespace regwfq::distributions
