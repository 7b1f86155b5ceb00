// Must not build: the figure draws the analysis' results; analysis never draws.
#include "analysis/results.h"
#include "figure/figure_model.h"
