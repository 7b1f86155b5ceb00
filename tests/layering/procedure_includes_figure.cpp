// Must not build: the figure draws the results of the procedure; the procedure never draws.
#include "procedure/results.h"
#include "figure/figure_model.h"
