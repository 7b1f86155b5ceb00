/*
 * Draws a finished FigureModel with cairo, layer by layer in a fixed order: bars, error bars,
 * points, axes and ticks, subset lines, then texts. RenderFigure and RenderPixels each make a
 * surface and hand it to DrawOn, which scales points to the surface's unit, paints white when
 * asked, draws, and checks cairo's status. SVG and PDF bytes reach a string through the Append
 * stream callback. PNG is drawn on an image surface at 300 dpi and then gets a pHYs chunk
 * inserted. Any cairo failure becomes a FigureError.
 */
#include "figure/figure_render.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace regwfq::figure {
namespace {

constexpr double kBarGrey = 0.82;

// Only adds to the current path; callers stroke, so several segments can share one stroke.
void StrokeSegment(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

void DrawBars(cairo_t* cr, const FigureModel& model) {
  for (const MeanMark& mark : model.means) {
    // Page y grows downward: with baseline_y 200 and y 150 the bar spans 150 to 200, and with y
    // 240 it spans 200 to 240.
    const double top = std::min(mark.y, model.baseline_y);
    cairo_rectangle(cr, mark.x - mark.bar_half_width, top, 2 * mark.bar_half_width,
                    std::abs(model.baseline_y - mark.y));
    cairo_set_source_rgb(cr, kBarGrey, kBarGrey, kBarGrey);
    // fill_preserve keeps the rectangle so the same path is then outlined in black.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
  }
  // The tolerance keeps a baseline that sits on the axis from being drawn a second time.
  if (model.baseline_y < model.plot_bottom - 1e-9) {  // the zero line above a negative axis
    StrokeSegment(cr, model.plot_left, model.baseline_y, model.plot_right, model.baseline_y);
    cairo_stroke(cr);
  }
}

// One path per error bar: the bar, then the low and the high cap.
void DrawErrorBars(cairo_t* cr, const FigureModel& model) {
  for (const MeanMark& mark : model.means) {
    StrokeSegment(cr, mark.x, mark.y_low, mark.x, mark.y_high);
    StrokeSegment(cr, mark.x - mark.cap_half_width, mark.y_low, mark.x + mark.cap_half_width,
                  mark.y_low);
    StrokeSegment(cr, mark.x - mark.cap_half_width, mark.y_high, mark.x + mark.cap_half_width,
                  mark.y_high);
    cairo_stroke(cr);
  }
}

void DrawPoints(cairo_t* cr, const FigureModel& model) {
  for (const MeanMark& mark : model.means) {
    // Starts each circle as its own sub-path, so no line joins it to a previous point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, mark.x, mark.y, model.point_radius, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void DrawAxes(cairo_t* cr, const FigureModel& model) {
  // One path draws the left and bottom axes as a single corner.
  cairo_move_to(cr, model.plot_left, model.plot_top);
  cairo_line_to(cr, model.plot_left, model.plot_bottom);
  cairo_line_to(cr, model.plot_right, model.plot_bottom);
  cairo_stroke(cr);
  for (const Segment& tick : model.ticks) StrokeSegment(cr, tick.x0, tick.y0, tick.x1, tick.y1);
  cairo_stroke(cr);
}

void DrawSubsets(cairo_t* cr, const FigureModel& model) {
  cairo_save(cr);
  // Save and restore confine the doubled width to the subset lines.
  cairo_set_line_width(cr, 2 * model.line_width);
  for (const SubsetLine& line : model.subsets) {
    StrokeSegment(cr, line.x0, line.y, line.x1, line.y);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void DrawTexts(cairo_t* cr, const FigureModel& model) {
  for (const TextBlock* block : {&model.title, &model.x_title, &model.y_title, &model.caption}) {
    // Empty markup marks a text the model leaves out, which is then skipped.
    if (!block->markup.empty()) Draw(cr, *block);
  }
  for (const TextBlock& text : model.tick_labels) Draw(cr, text);
  for (const LetterMark& mark : model.letters) Draw(cr, mark.text);
  for (const ConditionLabel& label : model.labels) Draw(cr, label.text);
}

}  // namespace

void DrawFigure(cairo_t* cr, const FigureModel& model) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, model.line_width);
  // Butt caps end lines exactly at their coordinates, so error-bar caps and axes do not overrun by
  // half a line width.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Bars go first so that error bars stay visible over the fill; points go after error bars and
  // cover their middle.
  if (model.marks == MeanMarks::Bars) DrawBars(cr, model);
  DrawErrorBars(cr, model);
  if (model.marks == MeanMarks::Points) DrawPoints(cr, model);
  DrawAxes(cr, model);
  DrawSubsets(cr, model);
  DrawTexts(cr, model);
  cairo_restore(cr);
}

namespace {

struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using CairoContextPtr = std::unique_ptr<cairo_t, ContextDestroy>;

// This is cairo's write callback; closure is the std::string given when the stream was created.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void Check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw FigureError(std::string("The figure could not be drawn: ") +
                      cairo_status_to_string(status));
  }
}

// Draws on a fresh context of the surface, on white when asked, and finishes the surface.
void DrawOn(cairo_surface_t* surface, const FigureModel& model, double scale, bool white) {
  // cairo reports a failed creation through the surface's status rather than through null, so that
  // status is checked before drawing.
  Check(cairo_surface_status(surface));
  const CairoContextPtr cr(cairo_create(surface));
  // The scale is 1 for SVG and PDF, and 300/72 ≈ 4.17 pixels per point for PNG.
  cairo_scale(cr.get(), scale, scale);
  if (white) {
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
  }
  DrawFigure(cr.get(), model);
  // Errors stick to the context, so one check after drawing catches any of them.
  Check(cairo_status(cr.get()));
  cairo_surface_flush(surface);
}

void BigEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

// cairo writes no resolution: a pHYs chunk after the header tells programs that place the
// picture (a word processor, LaTeX) its size at 300 dpi.
std::string WithResolution(std::string png) {
  // This is 33 bytes: an 8-byte signature, then IHDR's length, type, 13 data bytes and CRC. The
  // new chunk goes there.
  constexpr std::size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;  // signature, IHDR chunk
  if (png.size() < kAfterHeader) return png;
  std::string chunk = "pHYs";
  // 300 / 0.0254 = 11811.02, rounded to 11811 pixels per metre, is used for both axes.
  const auto per_metre = static_cast<std::uint32_t>(std::lround(kPngDotsPerInch / 0.0254));
  BigEndian32(chunk, per_metre);
  BigEndian32(chunk, per_metre);
  chunk += '\x01';  // the unit is the metre
  // As PNG requires, the CRC covers the chunk's type and data but not its length.
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
  std::string inserted;
  // The data is 9 bytes: two 4-byte densities and the unit byte.
  BigEndian32(inserted, 9);
  inserted += chunk;
  BigEndian32(inserted, crc);
  png.insert(kAfterHeader, inserted);
  return png;
}

std::string Png(const FigureModel& model) {
  // Example: an 8.5 cm page is 240.9 points wide, which becomes ceil(1003.9) = 1004 pixels.
  const double scale = kPngDotsPerInch / 72.0;
  const SurfacePtr surface(cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(std::ceil(model.width * scale)),
      static_cast<int>(std::ceil(model.height * scale))));
  DrawOn(surface.get(), model, scale, true);
  std::string bytes;
  Check(cairo_surface_write_to_png_stream(surface.get(), Append, &bytes));
  return WithResolution(std::move(bytes));
}

}  // namespace

std::string RenderFigure(const FigureModel& model, FileFormat format) {
  if (format == FileFormat::Png) return Png(model);
  std::string bytes;
  SurfacePtr surface;
  if (format == FileFormat::Svg) {
    surface.reset(cairo_svg_surface_create_for_stream(Append, &bytes, model.width, model.height));
    // Point units make the SVG's width and height read as the page's size.
    cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PT);
  } else {
    surface.reset(cairo_pdf_surface_create_for_stream(Append, &bytes, model.width, model.height));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "regwfq");
  }
  // No white is painted, so SVG and PDF keep a transparent background.
  DrawOn(surface.get(), model, 1.0, false);
  // Finishing writes the remaining output through Append into bytes before they are returned.
  cairo_surface_finish(surface.get());
  Check(cairo_surface_status(surface.get()));
  return bytes;
}

Pixels RenderPixels(const FigureModel& model, double pixels_per_point) {
  Pixels pixels;
  // The floor of 1 keeps the surface at least one pixel wide and high, even for a zero-size page
  // or scale.
  pixels.width = std::max(1, static_cast<int>(std::ceil(model.width * pixels_per_point)));
  pixels.height = std::max(1, static_cast<int>(std::ceil(model.height * pixels_per_point)));
  // cairo's stride gives rows the alignment it needs; cairo draws straight into the zeroed buffer
  // that Pixels owns.
  pixels.stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixels.width);
  pixels.data.assign(static_cast<std::size_t>(pixels.stride) * pixels.height, 0);
  const SurfacePtr surface(cairo_image_surface_create_for_data(
      pixels.data.data(), CAIRO_FORMAT_ARGB32, pixels.width, pixels.height, pixels.stride));
  DrawOn(surface.get(), model, pixels_per_point, true);
  return pixels;
}

}  // namespace regwfq::figure
