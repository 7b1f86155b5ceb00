// Must not build: analysis sees the layers below it, never the windows.
#include "analysis/calc_run.h"
#include "distributions/critical_values.h"
#include "ui/main_form.h"
