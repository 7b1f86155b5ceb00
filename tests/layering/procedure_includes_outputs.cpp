// Must not build: the procedure forms its report lines, but never the summary or the JSON.
#include "procedure/results.h"
#include "outputs/results_json.h"
