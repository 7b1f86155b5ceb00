// Must not build: the figure is drawn without a window, for the command line as for the window.
#include "procedure/results.h"
#include "figure/figure_model.h"
#include "ui/main_form.h"
