// The figure model drawn with cairo: into a file's bytes, or into pixels for a window.
#pragma once

#include <string>
#include <vector>

#include "figure/figure_model.h"
#include "figure/figure_options.h"

typedef struct _cairo cairo_t;

namespace regwfq::figure {

// PNG files carry this resolution, and have its pixels for the page's size.
inline constexpr double kPngDotsPerInch = 300.0;

// Draws the model on a surface whose unit is the point.
void DrawFigure(cairo_t* cr, const FigureModel& model);

// The file's bytes: SVG and PDF at the page's size in points, PNG at 300 dpi on white.
// Throws FigureError when cairo fails.
std::string RenderFigure(const FigureModel& model, FileFormat format);

// The page in pixels on white, `pixels_per_point` to the point: 32-bit premultiplied ARGB in
// the machine's byte order, `stride` bytes a row (what a window's image wants).
struct Pixels {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<unsigned char> data;
};
Pixels RenderPixels(const FigureModel& model, double pixels_per_point);

}  // namespace regwfq::figure
