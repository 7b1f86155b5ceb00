#include "figure/condition_texts.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace regwfq::figure {
namespace {

constexpr int kMostLabelLines = 3;
constexpr double kSmallestLabelSize = 6.0;
constexpr double kSmallestLetterSize = 5.0;

ConditionLabel LevelLabel(const analysis::AnalysisResults& results, std::int32_t p, double width,
                          double size) {
  ConditionLabel label{p, {}};
  label.text.markup = MarkupEscaped(results.AtPosition(p).Label);
  label.text.size = size;
  label.text.wrap_width = width;
  label.text.break_words = false;
  label.text.align = TextAlign::Centre;
  Measure(label.text);
  return label;
}

// Level labels, or none when one would need more than three lines or a word is wider than the
// slot (pango then lets the line run over its width). Neighbours keep a gap of a few points, so
// that two labels never read as one.
std::optional<LabelLayout> LevelLabels(const analysis::AnalysisResults& results, double slot_width,
                                       double size) {
  LabelLayout layout;
  const double width = slot_width - std::max(0.1 * slot_width, 0.4 * size);
  for (std::int32_t p = 1; p <= results.A; ++p) {
    ConditionLabel label = LevelLabel(results, p, width, size);
    if (label.text.lines > kMostLabelLines || label.text.width > width + 1e-6) return std::nullopt;
    layout.band_height = std::max(layout.band_height, label.text.height);
    layout.labels.push_back(std::move(label));
  }
  return layout;
}

// Upright labels wrapped at max_length; break_words false keeps words whole, and then a word
// longer than max_length runs over it (`whole` turns false).
struct Upright {
  LabelLayout layout;
  bool whole = true;
};

Upright UprightLabels(const analysis::AnalysisResults& results, double slot_width, double size,
                      double max_length, bool break_words = true) {
  Upright upright;
  LabelLayout& layout = upright.layout;
  layout.rotated = true;
  double thickest = 0;
  for (std::int32_t p = 1; p <= results.A; ++p) {
    ConditionLabel label{p, {}};
    label.text.markup = MarkupEscaped(results.AtPosition(p).Label);
    label.text.size = size;
    label.text.wrap_width = max_length;
    label.text.break_words = break_words;
    label.text.align = TextAlign::Right;  // every line ends at the axis
    label.text.rotated = true;
    Measure(label.text);
    thickest = std::max(thickest, label.text.width);
    layout.band_height = std::max(layout.band_height, label.text.height);
    upright.whole = upright.whole && label.text.height <= max_length + 1e-6;
    layout.labels.push_back(std::move(label));
  }
  // A label takes its own thickness and a little air; thinner slots share a label's room.
  layout.step = std::max(1, static_cast<std::int32_t>(std::ceil((thickest * 1.1) / slot_width)));
  return upright;
}

// Upright labels that every slot shows wrapped shorter, in more lines, while their slots hold
// them and no word runs over: a lower band of labels leaves the plot its height.
LabelLayout Shortened(const analysis::AnalysisResults& results, double slot_width, double size,
                      LabelLayout layout) {
  for (int tries = 0; tries < 8 && layout.step == 1; ++tries) {
    const double length = 0.8 * layout.band_height;
    Upright shorter = UprightLabels(results, slot_width, size, length, false);
    if (!shorter.whole || shorter.layout.step > 1 ||
        shorter.layout.band_height > layout.band_height - 1) {
      break;
    }
    layout = std::move(shorter.layout);
  }
  return layout;
}

}  // namespace

LabelLayout LayOutLabels(const analysis::AnalysisResults& results, double slot_width, double size,
                         double max_length) {
  if (std::optional<LabelLayout> level = LevelLabels(results, slot_width, size)) return *level;
  LabelLayout upright = UprightLabels(results, slot_width, size, max_length).layout;
  if (upright.step == 1) return Shortened(results, slot_width, size, std::move(upright));
  for (double smaller = size - 1; upright.step > 1 && smaller >= kSmallestLabelSize; --smaller) {
    upright = UprightLabels(results, slot_width, smaller, max_length).layout;
  }
  if (upright.step > 1) {
    std::erase_if(upright.labels, [&upright](const ConditionLabel& label) {
      return (label.position - 1) % upright.step != 0;
    });
  }
  return upright;
}

std::vector<std::string> SubsetNamesAt(const analysis::AnalysisResults& results, std::int32_t p) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < results.Subsets.size(); ++k) {
    if (results.Subsets[k].L <= p && p <= results.Subsets[k].R) {
      names.push_back(analysis::SubsetLetters(k));
    }
  }
  return names;
}

namespace {

// Each condition's letters on one line, as pango lays them out.
std::vector<LetterMark> LineLetters(const analysis::AnalysisResults& results, double size) {
  std::vector<LetterMark> marks;
  for (std::int32_t p = 1; p <= results.A; ++p) {
    LetterMark mark{p, SubsetNamesAt(results, p), false, {}};
    std::string text;
    for (const std::string& name : mark.names) text += name;
    mark.text.markup = MarkupEscaped(text);
    mark.text.size = size;
    mark.text.align = TextAlign::Centre;
    Measure(mark.text);
    marks.push_back(std::move(mark));
  }
  return marks;
}

double Widest(const std::vector<LetterMark>& marks) {
  double widest = 0;
  for (const LetterMark& mark : marks) widest = std::max(widest, mark.text.width);
  return widest;
}

// The width of every subset's name at a size, each measured once.
std::vector<double> NameWidths(const analysis::AnalysisResults& results, double size) {
  std::vector<double> widths;
  for (std::size_t k = 0; k < results.Subsets.size(); ++k) {
    TextBlock name;
    name.markup = analysis::SubsetLetters(k);
    name.size = size;
    Measure(name);
    widths.push_back(name.width);
  }
  return widths;
}

// Each condition's letters one name a line. A stack is as wide as its widest name and as tall
// as its lines, which is what pango makes of it; measured so rather than laid out whole, since
// pango takes time that grows with the square of the lines, and hundreds of them are measured.
std::vector<LetterMark> StackedLetters(const analysis::AnalysisResults& results, double size) {
  const std::vector<double> widths = NameWidths(results, size);
  const double line = LineHeight(size);
  std::vector<LetterMark> marks;
  for (std::int32_t p = 1; p <= results.A; ++p) {
    LetterMark mark{p, {}, true, {}};
    std::string text;
    for (std::size_t k = 0; k < results.Subsets.size(); ++k) {
      if (results.Subsets[k].L > p || p > results.Subsets[k].R) continue;
      mark.names.push_back(analysis::SubsetLetters(k));
      text += (text.empty() ? "" : "\n") + mark.names.back();
      mark.text.width = std::max(mark.text.width, widths[k]);
    }
    mark.text.markup = text;  // letters a to z: nothing to escape
    mark.text.size = size;
    mark.text.align = TextAlign::Centre;
    mark.text.lines = static_cast<int>(mark.names.size());
    mark.text.height = mark.text.lines * line;
    marks.push_back(std::move(mark));
  }
  return marks;
}

}  // namespace

std::vector<LetterMark> LayOutLetters(const analysis::AnalysisResults& results, double slot_width,
                                      double size) {
  const double room = slot_width * 0.95;
  std::vector<LetterMark> marks = LineLetters(results, size);
  if (Widest(marks) <= room) return marks;
  double stacked_size = size;
  while (stacked_size - 0.5 >= kSmallestLetterSize) {
    const std::vector<double> widths = NameWidths(results, stacked_size);
    if (widths.empty() || *std::max_element(widths.begin(), widths.end()) <= room) break;
    stacked_size -= 0.5;
  }
  return StackedLetters(results, stacked_size);
}

}  // namespace regwfq::figure
