// Must not build: analysis sees the layers below it, never the windows.
#include "analysis/calc_run.h"
#include "distributions/numerics.h"
#include "ui/main_form.h"
