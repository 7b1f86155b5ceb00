#include "distributions/critical_values.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "distributions/useek_qs.h"
#include "formats/number_text.h"

namespace regwfq::distributions {

namespace {

void CheckSeekAlpha(const char* search, Extended alpha) {
  const std::string name = search;
  if (std::isnan(alpha) || !(alpha >= 0 && alpha < 1)) {  // isnan first: raises no flag
    throw std::invalid_argument(
        name + ": 有意水準 alpha は 0 より大きく 1 より小さくなければなりません (alpha = " +
        formats::RealToText(alpha, 15) + ")");
  }
  // The slack lets an alpha typed as the floor in percent pass whichever way its product rounds;
  // an alpha of 0 is a level of a range that rounded away below the floor.
  if (alpha < kMinAlpha * (1 - 1e-15L)) {
    throw std::invalid_argument(
        name + ": 有意水準 alpha は計算できる下限 " + formats::RealToText(kMinAlpha, 15) + " (" +
        formats::RealToText(kMinAlpha * 100, 15) +
        " %) 以上でなければなりません (alpha = " + formats::RealToText(alpha, 15) + ")");
  }
}

}  // namespace

void CheckSeekFArguments(std::int32_t df1, std::int32_t df2, Extended alpha) {
  // Outside these ranges the kernels divide by zero or the search has no root to find.
  if (df1 < 1) {
    throw std::invalid_argument(
        "SeekF: 自由度 df1 は 1 以上でなければなりません (df1 = " + std::to_string(df1) + ")");
  }
  if (df2 < 1) {
    throw std::invalid_argument(
        "SeekF: 自由度 df2 は 1 以上でなければなりません (df2 = " + std::to_string(df2) + ")");
  }
  CheckSeekAlpha("SeekF", alpha);
}

void CheckSeekQArguments(std::int32_t r, std::int32_t nu, Extended alpha) {
  // Outside these ranges the search has no root to find and its bracketing would never end.
  if (r < 2 || r > kMaxTukeyR) {
    throw std::invalid_argument("SeekQ: 平均の数 r は 2 以上 " + std::to_string(kMaxTukeyR) +
                                " 以下でなければなりません (r = " + std::to_string(r) + ")");
  }
  if (nu < 1) {
    throw std::invalid_argument(
        "SeekQ: 自由度 nu は 1 以上でなければなりません (nu = " + std::to_string(nu) + ")");
  }
  CheckSeekAlpha("SeekQ", alpha);
}

std::int32_t MaxSeekQMeans() { return kMaxTukeyR; }

}  // namespace regwfq::distributions
