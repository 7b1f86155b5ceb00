// Texts of the figure: laid out once by pango to measure them, and drawn by the same layout.
#pragma once

#include <string>

typedef struct _cairo cairo_t;

namespace regwfq::figure {

enum class TextAlign { Left, Centre, Right };

// A text as the figure places it: pango markup (escaped by MarkupEscaped), its size, the width
// at which its lines wrap (0: no wrapping) and, once placed, its box on the page in points.
// A rotated text reads upwards (turned 90 degrees anticlockwise); its box is the turned one.
struct TextBlock {
  std::string markup;
  double size = 8.0;  // points
  double wrap_width = 0.0;
  bool break_words = true;  // false: lines break between words only, a long word runs over
  TextAlign align = TextAlign::Left;
  bool rotated = false;
  double x = 0.0;  // the box on the page
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
  int lines = 0;
};

// `text` with pango's markup characters escaped, so that a label is shown as typed; bytes that
// are not UTF-8 become U+FFFD rather than leave pango with nothing to show.
std::string MarkupEscaped(const std::string& text);

// Fills in the block's width, height and lines from its layout (the box turned when rotated);
// x and y are kept.
void Measure(TextBlock& block);

// How many of the text's characters no installed font can show (drawn as boxes).
int MissingGlyphs(const TextBlock& block);

// The height of one line of text of this size.
double LineHeight(double size);

// Draws the block in its box.
void Draw(cairo_t* cr, const TextBlock& block);

}  // namespace regwfq::figure
