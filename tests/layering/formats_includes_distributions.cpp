// Must not build: formats is the lowest layer and cannot see distributions.
#include "formats/extended.h"
#include "distributions/critical_values.h"
