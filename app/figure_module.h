// The figure drawn by a module loaded only when a run asks for one: cairo, pango and their
// fonts take longer to load than a critical value takes to compute, so regwfq-cli does not
// link them.
#pragma once

#include <string>

#include "figure/figure_options.h"
#include "procedure/results.h"

// The module's one entry, regwfq_figure_file: 0 and the file's bytes in *out, or 1 and why not
// in *out. Exceptions stay inside the module.
using RegwfqFigureFile = int(const regwfq::analysis::AnalysisResults* results,
                             const regwfq::figure::FigureOptions* options,
                             regwfq::figure::FileFormat format, std::string* out);

namespace regwfq::cli {

// The bytes of the figure's file, drawn by the module beside the program or where it is
// installed. Throws std::runtime_error naming the module when it cannot be loaded, and with the
// module's message when the results cannot be drawn.
std::string FigureFile(const analysis::AnalysisResults& results,
                       const figure::FigureOptions& options, figure::FileFormat format);

}  // namespace regwfq::cli
