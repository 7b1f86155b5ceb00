// Must not build: the procedure takes numbers, never the readers of files.
#include "procedure/calc_run.h"
#include "distributions/critical_values.h"
#include "inputs/data_file.h"
