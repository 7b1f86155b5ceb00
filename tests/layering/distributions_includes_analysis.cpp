// Must not build: distributions sees itself and formats, never analysis.
#include "distributions/critical_values.h"
#include "formats/extended.h"
#include "analysis/calc_run.h"
