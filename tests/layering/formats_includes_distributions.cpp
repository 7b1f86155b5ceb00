// Must not build: the formats see only the numeric type, never the distributions.
#include "formats/cp932.h"
#include "numeric/extended.h"
#include "distributions/critical_values.h"
