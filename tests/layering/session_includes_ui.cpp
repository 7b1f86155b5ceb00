// Must not build: the session runs headless, never sees the windows.
#include "session/calc_command.h"
#include "inputs/data_file.h"
#include "outputs/results_summary.h"
#include "ui/main_form.h"
