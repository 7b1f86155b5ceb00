// The value axis: a round step between ticks and the ticks' texts.
#pragma once

#include <string>
#include <vector>

namespace regwfq::figure {

// The round step (1, 2 or 5 times a power of ten) nearest above span / wanted_ticks.
double NiceStep(double span, int wanted_ticks);

// The digits after the point that every multiple of `step` needs.
int StepDecimals(double step);

// The multiples of `step` in [low, high], ascending.
std::vector<double> TickValues(double low, double high, double step);

// x with about `digits` significant digits, no zero before the point when |x| < 1 and
// drop_leading_zero is set (for α), trailing zeros removed.
std::string Significant(double x, int digits, bool drop_leading_zero = false);

}  // namespace regwfq::figure
