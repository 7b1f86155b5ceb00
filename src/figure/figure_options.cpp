/*
 * Maps a file name's extension to an output format, ignoring letter case; an unknown extension, or
 * none, gives no format.
 */
#include "figure/figure_options.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace regwfq::figure {

std::optional<FileFormat> FormatOfFile(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // Each byte is lowered through unsigned char, so ".PNG" and ".Png" both match ".png".
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".svg") return FileFormat::Svg;
  if (extension == ".pdf") return FileFormat::Pdf;
  if (extension == ".png") return FileFormat::Png;
  return std::nullopt;
}

}  // namespace regwfq::figure
