// Must not build: the numeric type is the lowest layer and cannot see the formats.
#include "numeric/extended.h"
#include "formats/cp932.h"
