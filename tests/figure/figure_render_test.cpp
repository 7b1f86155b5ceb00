// The files drawn from the model: the SVG's lines and marks are the model's, every format is
// whole, and the PNG says its 300 dpi.
#include "formats/number_text.h"
#include "figure/figure_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "common/comma_locale.h"
#include "common/svg_paths.h"
#include "figure/figure_model.h"
#include "figure/figure_statistics.h"
#include "figure_fixture.h"

namespace regwfq::figure::testing {
namespace {

// The golden file is analysed once, on first call, and the static result is shared by every test
// below; each test still builds its own model from it.
const analysis::AnalysisResults& Howell() {
  static const analysis::AnalysisResults results = AnalyseDataFile("golden/howell.txt", "5");
  return results;
}

TEST(FigureRenderTest, TheSvgDrawsTheModelsErrorBarsPointsAndSubsetLines) {
  const FigureModel m = BuildFigure(Howell(), {});
  const std::vector<SvgPath> paths = DrawnPaths(RenderFigure(m, FileFormat::Svg));
  std::vector<const SvgPath*> error_bars, subset_lines, points;
  // Paths are sorted by their style text: stroke width 1.2 means a subset line, width 0.6 with
  // exactly three moves an error bar, and black fill without stroke a point. The checks below
  // assume these come in the model's order of means and subsets.
  for (const SvgPath& p : paths) {
    if (p.Has("stroke-width:1.2;"))
      subset_lines.push_back(&p);
    else if (p.Has("stroke-width:0.6;") && p.moves.size() == 3)
      error_bars.push_back(&p);
    else if (p.Has("fill:rgb(0%,0%,0%)") && p.Has("stroke:none"))
      points.push_back(&p);
  }
  ASSERT_EQ(error_bars.size(), m.means.size());
  ASSERT_EQ(points.size(), m.means.size());
  ASSERT_EQ(subset_lines.size(), m.subsets.size());
  for (std::size_t i = 0; i < m.means.size(); ++i) {
    const MeanMark& mark = m.means[i];
    const std::vector<double>& bar = error_bars[i]->moves[0];  // x, low, x, high
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_NEAR(bar[0], mark.x, kSvgTolerance);
    EXPECT_NEAR(bar[1], mark.y_low, kSvgTolerance);
    EXPECT_NEAR(bar[3], mark.y_high, kSvgTolerance);
    // The second move is a cap, whose x span must equal twice cap_half_width.
    EXPECT_NEAR(error_bars[i]->moves[1][2] - error_bars[i]->moves[1][0], 2 * mark.cap_half_width,
                kSvgTolerance);
    EXPECT_NEAR(points[i]->moves[0][1], mark.y, kSvgTolerance);  // the circle starts level with it
  }
  for (std::size_t k = 0; k < m.subsets.size(); ++k) {
    const std::vector<double>& line = subset_lines[k]->moves[0];
    EXPECT_NEAR(line[0], m.subsets[k].x0, kSvgTolerance);
    EXPECT_NEAR(line[2], m.subsets[k].x1, kSvgTolerance);
    EXPECT_NEAR(line[1], m.subsets[k].y, kSvgTolerance);
  }
}

TEST(FigureRenderTest, BarsAreDrawnOnePerMean) {
  FigureOptions options;
  options.marks = MeanMarks::Bars;
  const FigureModel m = BuildFigure(Howell(), options);
  int bars = 0;
  for (const SvgPath& p : DrawnPaths(RenderFigure(m, FileFormat::Svg))) {
    // The bars' grey fill is matched by prefix, under either spelling its percentage may print
    // with.
    if (p.Has("fill:rgb(81.9") || p.Has("fill:rgb(82")) ++bars;
  }
  EXPECT_EQ(bars, static_cast<int>(m.means.size()));
}

// Every point of every line and mark lies on the page, and the page is the model's size in pt.
TEST(FigureRenderTest, NothingIsDrawnOffThePageAndNumbersUseAPoint) {
  CommaLocale comma;  // where none is installed this checks the page alone
  const FigureModel m = BuildFigure(Howell(), {});
  const std::string svg = RenderFigure(m, FileFormat::Svg);
  // The width attribute is matched as a prefix, using the model's width floored to two decimals.
  // The 8.5 cm default gives 240.9449 pt, so the test looks for width="240.94.
  EXPECT_NE(svg.find("width=\"" + formats::FixedText(std::floor(m.width * 100) / 100, 2)), std::string::npos);
  for (const SvgPath& p : DrawnPaths(svg)) {
    for (const std::vector<double>& move : p.moves) {
      // Each move is a flat list of x, y pairs, and only whole pairs are tested.
      for (std::size_t i = 0; i + 1 < move.size(); i += 2) {
        EXPECT_TRUE(move[i] >= 0 && move[i] <= m.width && move[i + 1] >= 0 &&
                    move[i + 1] <= m.height);
      }
    }
  }
  // Only the drawing after the definitions is searched. A digit, comma, digit there would be a
  // decimal comma leaking from the locale.
  const std::string page = svg.substr(svg.find("</defs>"));
  EXPECT_FALSE(std::regex_search(page, std::regex(R"([0-9],[0-9])")));
}

// PNG stores its integers big-endian, so these four bytes are read high byte first; 00 00 03 EC
// gives 1004.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// This is the CRC-32 that PNG puts on each chunk: reflected polynomial 0xedb88320, start at all
// ones, invert at the end.
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
  }
  return ~crc;
}

// 8.5 cm at 300 dpi is 1004 pixels wide; the pHYs chunk says 11811 pixels a metre.
TEST(FigureRenderTest, PngIsAtThreeHundredDpiAndSaysSo) {
  const FigureModel m = BuildFigure(Howell(), {});
  const std::string png = RenderFigure(m, FileFormat::Png);
  // Signature (8) plus IHDR (25) end at byte 33, and the test expects pHYs to follow at once. That
  // chunk needs 21 more bytes: length, type, 9 data bytes and CRC.
  ASSERT_GT(png.size(), 33u + 21u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // Width and height sit in IHDR's data at bytes 16 and 20. 8.5 cm × 300 / 2.54 is 1003.9, rounded
  // up to 1004, and the height in points goes to pixels by × 300 / 72.
  EXPECT_EQ(BigEndian(png, 16), 1004u);
  EXPECT_EQ(BigEndian(png, 20), static_cast<std::uint32_t>(std::ceil(m.height * 300 / 72)));
  EXPECT_EQ(png.substr(37, 4), "pHYs");
  // 300 dots per 0.0254 m is 11811.02, stored as 11811 for x and for y. Unit byte 1 means metres,
  // and the CRC covers the 13 bytes of type and data.
  EXPECT_EQ(BigEndian(png, 41), 11811u);
  EXPECT_EQ(BigEndian(png, 45), 11811u);
  EXPECT_EQ(png[49], '\x01');
  EXPECT_EQ(BigEndian(png, 50), Crc32(png.substr(37, 13)));
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

TEST(FigureRenderTest, PdfIsOneWholePageOfTheModelsSize) {
  const FigureModel m = BuildFigure(Howell(), {});
  const std::string pdf = RenderFigure(m, FileFormat::Pdf);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // "%%EOF" is sought only among the last 8 bytes, so a trailing newline still passes.
  EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);
  // Only the integer part of the page width is compared, as a prefix.
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 " + std::to_string(static_cast<int>(m.width))),
            std::string::npos);
}

TEST(FigureRenderTest, PixelsForAWindowAreTheScaledPage) {
  const FigureModel m = BuildFigure(Howell(), {});
  // The scale is pixels per point, so each side is the page size times 2, rounded up.
  const Pixels pixels = RenderPixels(m, 2.0);
  EXPECT_EQ(pixels.width, static_cast<int>(std::ceil(m.width * 2)));
  EXPECT_EQ(pixels.height, static_cast<int>(std::ceil(m.height * 2)));
  // Rows may be padded, so the buffer is the stride times the height, not the width times the
  // height.
  ASSERT_EQ(pixels.data.size(), static_cast<std::size_t>(pixels.stride) * pixels.height);
  // White paper with black ink somewhere on it.
  EXPECT_EQ(pixels.data[0], 0xff);
  // Any zero byte anywhere counts as ink.
  EXPECT_NE(std::find(pixels.data.begin(), pixels.data.end(), 0x00), pixels.data.end());
}

}  // namespace
}  // namespace regwfq::figure::testing
