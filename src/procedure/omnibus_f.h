#pragma once

#include "procedure/calc_run.h"
#include "procedure/critical_value_services.h"
#include "procedure/search_host.h"

namespace regwfq::analysis {

// N * sum (mean - grand mean)^2, the between-groups sum of squares the F statistic is formed of.
Extended BetweenSumOfSquares(const CalcRun& run);

// The one-way ANOVA F statistic N * sum (mean - grand mean)^2 / ((A - 1) * MSWG), formed about
// the grand mean so that it keeps its digits whatever offset the means share.
Extended OmnibusFStatistic(const CalcRun& run);

// The omnibus F test: sets FCrit and FStat, writes its report lines and answers whether the
// test is significant (FStat >= FCrit), which lets the step-down procedure follow.
bool OmnibusFTest(CalcRun& run, const CriticalValueServices& services, SearchHost& owner);

}  // namespace regwfq::analysis
