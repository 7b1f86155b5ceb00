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
// slot (pango then lets the line run over its width).
std::optional<LabelLayout> LevelLabels(const analysis::AnalysisResults& results, double slot_width,
                                       double size) {
  LabelLayout layout;
  const double width = slot_width * 0.95;
  for (std::int32_t p = 1; p <= results.A; ++p) {
    ConditionLabel label = LevelLabel(results, p, width, size);
    if (label.text.lines > kMostLabelLines || label.text.width > width + 1e-6) return std::nullopt;
    layout.band_height = std::max(layout.band_height, label.text.height);
    layout.labels.push_back(std::move(label));
  }
  return layout;
}

LabelLayout UprightLabels(const analysis::AnalysisResults& results, double slot_width, double size,
                          double max_length) {
  LabelLayout layout;
  layout.rotated = true;
  double thickest = 0;
  for (std::int32_t p = 1; p <= results.A; ++p) {
    ConditionLabel label{p, {}};
    label.text.markup = MarkupEscaped(results.AtPosition(p).Label);
    label.text.size = size;
    label.text.wrap_width = max_length;
    label.text.align = TextAlign::Right;  // every line ends at the axis
    label.text.rotated = true;
    Measure(label.text);
    thickest = std::max(thickest, label.text.width);
    layout.band_height = std::max(layout.band_height, label.text.height);
    layout.labels.push_back(std::move(label));
  }
  // A label takes its own thickness and a little air; thinner slots share a label's room.
  layout.step = std::max(1, static_cast<std::int32_t>(std::ceil((thickest * 1.1) / slot_width)));
  return layout;
}

}  // namespace

LabelLayout LayOutLabels(const analysis::AnalysisResults& results, double slot_width, double size,
                         double max_length) {
  if (std::optional<LabelLayout> level = LevelLabels(results, slot_width, size)) return *level;
  LabelLayout upright = UprightLabels(results, slot_width, size, max_length);
  for (double smaller = size - 1; upright.step > 1 && smaller >= kSmallestLabelSize; --smaller) {
    upright = UprightLabels(results, slot_width, smaller, max_length);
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

std::vector<LetterMark> Letters(const analysis::AnalysisResults& results, bool stacked,
                                double size) {
  std::vector<LetterMark> marks;
  for (std::int32_t p = 1; p <= results.A; ++p) {
    LetterMark mark{p, SubsetNamesAt(results, p), stacked, {}};
    std::string text;
    for (const std::string& name : mark.names)
      text += (stacked && !text.empty() ? "\n" : "") + name;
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

// Stacked letters are as wide as the widest subset name: each name is measured once a size.
double WidestName(const analysis::AnalysisResults& results, double size) {
  double widest = 0;
  for (std::size_t k = 0; k < results.Subsets.size(); ++k) {
    TextBlock name;
    name.markup = analysis::SubsetLetters(k);
    name.size = size;
    Measure(name);
    widest = std::max(widest, name.width);
  }
  return widest;
}

}  // namespace

std::vector<LetterMark> LayOutLetters(const analysis::AnalysisResults& results, double slot_width,
                                      double size) {
  const double room = slot_width * 0.95;
  std::vector<LetterMark> marks = Letters(results, false, size);
  if (Widest(marks) <= room) return marks;
  double stacked_size = size;
  while (WidestName(results, stacked_size) > room && stacked_size - 0.5 >= kSmallestLetterSize) {
    stacked_size -= 0.5;
  }
  return Letters(results, true, stacked_size);
}

}  // namespace regwfq::figure
