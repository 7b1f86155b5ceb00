// What the user chooses about the figure of a result.
#pragma once

#include <optional>
#include <string>

namespace regwfq::figure {

enum class ErrorBars { StandardError, ConfidenceInterval };  // ±1 SE, or the 95 % interval
enum class MeanMarks { Points, Bars };
enum class FileFormat { Svg, Pdf, Png };

struct FigureOptions {
  ErrorBars error_bars = ErrorBars::StandardError;
  MeanMarks marks = MeanMarks::Points;
  std::string x_label = "Condition";
  std::string y_label = "Mean";
  double width_cm = 0.0;   // 0: 8.5 cm (a journal's column), 17.5 cm beyond 20 conditions
  double height_cm = 0.0;  // 0: as the width and the labels ask
};

// The smallest and largest widths and heights accepted, in cm.
inline constexpr double kMinimumSizeCm = 5.0;
inline constexpr double kMaximumSizeCm = 100.0;

// The format a file name asks for by its extension (.svg, .pdf or .png, in any case).
std::optional<FileFormat> FormatOfFile(const std::string& path);

}  // namespace regwfq::figure
