// The paths cairo draws on an SVG page, read back: each path's style and the numbers of its
// subpaths, so tests can find a figure's marks and lines where they are drawn.
#pragma once

#include <regex>
#include <sstream>
#include <string>
#include <vector>

// cairo keeps a path's points in 24.8 fixed point.
inline constexpr double kSvgTolerance = 1.0 / 256;

struct SvgPath {
  std::string style;
  std::vector<std::vector<double>> moves;  // the numbers after each M
  bool Has(const std::string& part) const { return style.find(part) != std::string::npos; }
};

// The paths drawn on the page (not the glyph shapes in <defs>), in the order drawn.
inline std::vector<SvgPath> DrawnPaths(const std::string& svg) {
  const std::size_t defs_end = svg.find("</defs>");
  const std::string page = svg.substr(defs_end == std::string::npos ? 0 : defs_end);
  std::vector<SvgPath> paths;
  const std::regex path(R"re(<path style="([^"]*)" d="([^"]*)")re");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), path); it != std::sregex_iterator();
       ++it) {
    SvgPath p{(*it)[1], {}};
    std::istringstream d((*it)[2].str());
    std::string token;
    while (d >> token) {
      if (token == "M")
        p.moves.emplace_back();
      else if (!p.moves.empty() && token != "L" && token != "C" && token != "Z")
        p.moves.back().push_back(std::stod(token));
    }
    paths.push_back(p);
  }
  return paths;
}
