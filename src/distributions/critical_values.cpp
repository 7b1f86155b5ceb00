#include "distributions/critical_values.h"

#include <cfenv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "distributions/f_distribution.h"
#include "distributions/progress_log.h"
#include "distributions/studentized_range.h"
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
  // The slack lets a level typed as a limit in percent pass whichever way its product rounds;
  // an alpha of 0 is a level of a range that rounded away below the floor.
  if (alpha < kMinAlpha * (1 - 1e-15L)) {
    throw std::invalid_argument(
        name + ": 有意水準 alpha は計算できる下限 " + formats::RealToText(kMinAlpha, 15) + " (" +
        formats::RealToText(kMinAlpha * 100, 15) +
        " %) 以上でなければなりません (alpha = " + formats::RealToText(alpha, 15) + ")");
  }
  if (alpha > kMaxAlpha * (1 + 1e-15L)) {
    throw std::invalid_argument(
        name + ": 有意水準 alpha は計算できる上限 " + formats::RealToText(kMaxAlpha, 15) + " (" +
        formats::RealToText(kMaxAlpha * 100, 15) +
        " %) 以下でなければなりません (alpha = " + formats::RealToText(alpha, 15) + ")");
  }
}

// The searches neither leave floating-point flags behind nor clear the caller's: what the
// numerical libraries raise inside them is theirs (a failure shows as an exception or a
// value that is not finite).
class KeepFloatFlags {
 public:
  KeepFloatFlags() { std::fegetexceptflag(&saved_, FE_ALL_EXCEPT); }
  ~KeepFloatFlags() { std::fesetexceptflag(&saved_, FE_ALL_EXCEPT); }
  KeepFloatFlags(const KeepFloatFlags&) = delete;
  KeepFloatFlags& operator=(const KeepFloatFlags&) = delete;

 private:
  std::fexcept_t saved_{};
};

constexpr Extended kSqrt2 = 1.41421356237309504880168872420969808L;

}  // namespace

void CheckSeekFArguments(std::int32_t df1, std::int32_t df2, Extended alpha) {
  // Outside these ranges the distribution has no meaning and the search no root.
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
  if (r < 2 || r > kMaxStudentizedRangeR) {
    throw std::invalid_argument("SeekQ: 平均の数 r は 2 以上 " +
                                std::to_string(kMaxStudentizedRangeR) +
                                " 以下でなければなりません (r = " + std::to_string(r) + ")");
  }
  if (nu < 1) {
    throw std::invalid_argument(
        "SeekQ: 自由度 nu は 1 以上でなければなりません (nu = " + std::to_string(nu) + ")");
  }
  CheckSeekAlpha("SeekQ", alpha);
}

std::int32_t MaxSeekQMeans() { return kMaxStudentizedRangeR; }

Extended SeekF(std::int32_t df1, std::int32_t df2, SignificanceLevel level,
               SearchObserver* observer) {
  CheckSeekFArguments(df1, df2, level.alpha);
  const KeepFloatFlags keep;
  ProgressLog(observer, "Calculation Started");
  Extended last = 0;
  const Extended x = UpperQuantile(f_distribution{df1, df2}, level.alpha, level.complement,
                                   [&](Extended next) {
                                     ProgressLog(observer, "x = ", next);
                                     last = next;
                                   });
  if (x != last) ProgressLog(observer, "x = ", x);  // the log ends on the value returned
  return x;
}

Extended SeekF(std::int32_t df1, std::int32_t df2, Extended alpha, SearchObserver* observer) {
  return SeekF(df1, df2, SignificanceLevel::Of(alpha), observer);
}

Extended SeekQ(std::int32_t r, std::int32_t nu, SignificanceLevel level,
               SearchObserver* observer) {
  CheckSeekQArguments(r, nu, level.alpha);
  const KeepFloatFlags keep;
  ProgressLog(observer, "Calculation Started");
  QuantileSearchHooks hooks;
  if (observer != nullptr) {
    hooks.checkpoint = [observer] { observer->Checkpoint(); };
    // The log speaks in x = q/√2, the scale the searches have always shown.
    hooks.step = [observer](Extended, Extended cdf, Extended density, Extended next) {
      ProgressLog(observer, "DCumTukeyEN = ", density * kSqrt2);
      ProgressLog(observer, "CumTukeyEN = ", cdf);
      ProgressLog(observer, "x = ", next / kSqrt2);
    };
  }
  return SearchUpperQuantile(studentized_range{r, nu}, level.alpha, level.complement, hooks);
}

Extended SeekQ(std::int32_t r, std::int32_t nu, Extended alpha, SearchObserver* observer) {
  return SeekQ(r, nu, SignificanceLevel::Of(alpha), observer);
}

}  // namespace regwfq::distributions
