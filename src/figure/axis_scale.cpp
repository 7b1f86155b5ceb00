/*
 * Turns a value span into a round tick step, the decimals that step's multiples need, the tick
 * values in a range, and numbers cut to a few significant digits. NiceStep's step is what
 * TickValues walks and StepDecimals formats.
 */
#include "formats/number_text.h"
#include "figure/axis_scale.h"

#include <algorithm>
#include <cmath>

#include "figure/figure_statistics.h"

namespace regwfq::figure {

double NiceStep(double span, int wanted_ticks) {
  const double raw = span / wanted_ticks;
  if (!(raw > 0) || !std::isfinite(raw)) return 1.0;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    // Span 37 over 5 ticks: raw 7.4, power 1; 1, 2 and 5 fall short, so 10. The 1e-9 slack lets a
    // raw of exactly 2·power take 2 despite rounding.
    if (m * power >= raw * (1 - 1e-9)) return m * power;
  }
  return 10.0 * power;
}

int StepDecimals(double step) {
  if (!(step > 0)) return 0;
  // Step 0.05: log10 −1.30, floor −2, so 2 decimals; step 20 gives −1, clamped to 0.
  return std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 15);
}

std::vector<double> TickValues(double low, double high, double step) {
  std::vector<double> values;
  if (!(step > 0) || !(high >= low)) return values;
  // The slack keeps an end that is a multiple up to rounding; at most 100 ticks are made.
  const double first = std::ceil(low / step - 1e-9);
  const double last = std::floor(high / step + 1e-9);
  for (double k = first; k <= last && values.size() < 100; k += 1.0) {
    values.push_back(k * step == 0 ? 0.0 : k * step);  // never -0
  }
  return values;
}

std::string Significant(double x, int digits, bool drop_leading_zero) {
  const int magnitude = x == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::abs(x))));
  // 0.05 with 4 digits: magnitude −2, so 5 decimals, "0.05000", trimmed to "0.05", and ".05" with
  // drop_leading_zero.
  std::string text = formats::FixedText(x, std::clamp(digits - 1 - magnitude, 0, 15));
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  if (drop_leading_zero && text.rfind("0.", 0) == 0) text.erase(0, 1);
  return text;
}

}  // namespace regwfq::figure
