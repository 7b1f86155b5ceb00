// Must not build: the distributions see the formats and the numeric type, never the procedure.
#include "distributions/critical_values.h"
#include "numeric/extended.h"
#include "procedure/calc_run.h"
