#pragma once

#include <cstdint>
#include <string>

#include "procedure/calc_run.h"
#include "procedure/critical_value_services.h"
#include "procedure/search_host.h"

namespace regwfq::analysis {

// Exchanges Means[i] and Means[j] whole, mean and condition number together.
void SwapMeans(CalcRun& run, std::int32_t i, std::int32_t j);

// Ascending selection sort of Means[1..A]. Deliberately not stable: the report's order of
// equal means depends on it (5, 5, 1 in columns 1, 2, 3 come out with Cond 3, 2, 1).
void SortMeans(CalcRun& run);

// The level of a range of r means out of a: 1 - (1 - alpha)^(r/a), through ln and exp.
Extended RangeLevel(Extended alpha, std::int32_t r, std::int32_t a);
// Its complement (1 - alpha)^(r/a), from complement where alpha is the larger (near 1 it has
// the digits that 1 - alpha lost).
Extended RangeComplement(Extended alpha, Extended complement, std::int32_t r, std::int32_t a);

// The progress window captions: the first search (r = A - 1) and every later one.
std::string FirstSearchCaption(std::int32_t r, std::int32_t nu);
std::string LaterSearchCaption(std::int32_t r, std::int32_t nu);

// Raises QCrit[r] to QCrit[r - 1] for r = 3 up to A where it is smaller; true if any was.
bool ApplyReplacementRule(CalcRun& run);

// The whole stage: sorts and lists the means, sets AlphaR, seeks QCrit for r = A - 1 down to
// 2 (the full range takes the value of A - 1 means), lists them, and lists them again when
// the replacement rule raised any.
void OrderMeansAndCriticals(CalcRun& run, const CriticalValueServices& services, SearchHost& owner);

}  // namespace regwfq::analysis
