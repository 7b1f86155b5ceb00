#include "figure/text_block.h"

#include <cairo.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include "figure/leak_suppressions.h"
extern "C" const char* __lsan_default_suppressions() {
  return regwfq::figure::kLeakSuppressions;
}
extern "C" const char* __lsan_default_options() { return regwfq::figure::kLeakOptions; }
#endif

namespace regwfq::figure {
namespace {

// Liberation Sans has Arial's metrics, as journals ask, and real italics for F, p and SE;
// Japanese falls through to Noto Sans CJK JP, and fontconfig to any sans-serif font.
constexpr const char* kFamily = "Liberation Sans, Noto Sans CJK JP, sans-serif";

struct GObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};
using PangoContextPtr = std::unique_ptr<PangoContext, GObjectUnref>;
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

// Points as the unit and no hinting: a text measures the same on every surface, so what was
// measured for the layout of the page is what is drawn on it.
void SetUnhinted(PangoContext* context) {
  pango_cairo_context_set_resolution(context, 72.0);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
}

// One font map for the process, never freed: its caches of fonts and glyphs serve every figure,
// and a global keeps them reachable (pango's default map lives in a thread's private data, where
// a leak checker does not look). Pango is not thread-safe: the mutex lets one text at a time in.
struct SharedFonts {
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* measuring = pango_font_map_create_context(map);
  std::mutex mutex;
};

SharedFonts& Fonts() {
  static SharedFonts* fonts = [] {
    auto* made = new SharedFonts;
    SetUnhinted(made->measuring);
    return made;
  }();
  return *fonts;
}

LayoutPtr MakeLayout(PangoContext* context, const TextBlock& block, bool wrap) {
  LayoutPtr layout(pango_layout_new(context));
  PangoFontDescription* font = pango_font_description_from_string(kFamily);
  pango_font_description_set_absolute_size(font, block.size * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  pango_layout_set_markup(layout.get(), block.markup.c_str(), -1);
  if (wrap && block.wrap_width > 0) {
    pango_layout_set_width(layout.get(),
                           static_cast<int>(std::floor(block.wrap_width * PANGO_SCALE)));
    pango_layout_set_wrap(layout.get(), block.break_words ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_WORD);
  }
  pango_layout_set_alignment(layout.get(), block.align == TextAlign::Centre  ? PANGO_ALIGN_CENTER
                                           : block.align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                             : PANGO_ALIGN_LEFT);
  return layout;
}

PangoRectangle LogicalRect(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return logical;
}

}  // namespace

std::string MarkupEscaped(const std::string& text) {
  char* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
  char* escaped = g_markup_escape_text(valid, -1);
  std::string result(escaped);
  g_free(escaped);
  g_free(valid);
  return result;
}

void Measure(TextBlock& block) {
  const std::lock_guard<std::mutex> lock(Fonts().mutex);
  const LayoutPtr layout = MakeLayout(Fonts().measuring, block, true);
  const PangoRectangle logical = LogicalRect(layout.get());
  const double along = static_cast<double>(logical.width) / PANGO_SCALE;
  const double across = static_cast<double>(logical.height) / PANGO_SCALE;
  block.width = block.rotated ? across : along;
  block.height = block.rotated ? along : across;
  block.lines = pango_layout_get_line_count(layout.get());
}

int MissingGlyphs(const TextBlock& block) {
  const std::lock_guard<std::mutex> lock(Fonts().mutex);
  const LayoutPtr layout = MakeLayout(Fonts().measuring, block, false);
  return pango_layout_get_unknown_glyphs_count(layout.get());
}

double LineHeight(double size) {
  TextBlock block;
  block.markup = "Ag";
  block.size = size;
  Measure(block);
  return block.height;
}

void Draw(cairo_t* cr, const TextBlock& block) {
  const std::lock_guard<std::mutex> lock(Fonts().mutex);
  const PangoContextPtr context(pango_font_map_create_context(Fonts().map));
  pango_cairo_update_context(cr, context.get());
  SetUnhinted(context.get());
  const LayoutPtr layout = MakeLayout(context.get(), block, true);
  const PangoRectangle logical = LogicalRect(layout.get());
  cairo_save(cr);
  if (block.rotated) {
    // The layout's top left goes to the box's bottom left, its lines running upwards.
    cairo_translate(cr, block.x, block.y + block.height);
    cairo_rotate(cr, -M_PI / 2);
  } else {
    cairo_translate(cr, block.x, block.y);
  }
  cairo_translate(cr, -static_cast<double>(logical.x) / PANGO_SCALE,
                  -static_cast<double>(logical.y) / PANGO_SCALE);
  pango_cairo_show_layout(cr, layout.get());
  cairo_restore(cr);
}

}  // namespace regwfq::figure
