// Must not build: the readers of inputs know nothing of the procedure that uses their values.
#include "inputs/data_file.h"
#include "formats/cp932.h"
#include "procedure/calc_run.h"
