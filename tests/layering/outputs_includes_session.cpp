// Must not build: the outputs write results, never drive a session.
#include "outputs/results_json.h"
#include "procedure/results.h"
#include "session/calc_command.h"
