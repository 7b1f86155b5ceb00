// The entry of the figure module (regwfq-figure.so).
#include "figure_module.h"

#include <exception>

#include "figure/figure_model.h"
#include "figure/figure_render.h"

// The loader in figure_loader.cpp compares this with its own version before it looks up the entry.
extern "C" __attribute__((visibility("default"))) const char* regwfq_figure_version() {
  return REGWFQ_VERSION;
}

// Failures cross the module's edge as the return code 1 with the message in *out. FigureFile then
// throws that text as std::runtime_error.
extern "C" __attribute__((visibility("default"))) int regwfq_figure_file(
    const regwfq::analysis::AnalysisResults* results, const regwfq::figure::FigureOptions* options,
    regwfq::figure::FileFormat format, std::string* out) {
  try {
    *out = regwfq::figure::RenderFigure(regwfq::figure::BuildFigure(*results, *options), format);
    return 0;
  } catch (const std::exception& e) {  // a FigureError, or memory running out
    *out = e.what();
    return 1;
  }
}
