#include "distributions/critical_values.h"

#include <cfenv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "distributions/f_distribution.h"
#include "distributions/progress_log.h"
#include "distributions/studentized_range.h"
#include "formats/number_text.h"
#include "formats/user_message.h"

namespace regwfq::distributions {

namespace {

using formats::MessageId;
using formats::UserMessage;

[[noreturn]] void Refuse(MessageId id, std::vector<UserMessage> parts) {
  throw formats::WithMessage<std::invalid_argument>(UserMessage(id, std::move(parts)));
}

UserMessage Real(Extended x) { return formats::RealToText(x, 15); }

// r is the number of means whose range the level is for, or 0 for the F test: the message
// names the level the user can change, Alpha(%), and for a range which one.
void CheckSeekAlpha(Extended alpha, std::int32_t r) {
  if (std::isnan(alpha) || !(alpha >= 0 && alpha < 1)) {  // isnan first: raises no flag
    Refuse(MessageId::SeekAlpha, {Real(alpha)});
  }
  // The slack lets a level typed as a limit in percent pass whichever way its product rounds;
  // an alpha of 0 is a level of a range that rounded away below the floor.
  if (alpha < kMinAlpha * (1 - 1e-15L)) {
    const UserMessage floor = Real(kMinAlpha), percent = Real(kMinAlpha * 100);
    if (r == 0) Refuse(MessageId::SeekFAlphaFloor, {floor, percent, Real(alpha)});
    Refuse(MessageId::SeekQAlphaFloor, {floor, percent, Real(alpha), formats::Number(r)});
  }
  if (alpha > kMaxAlpha * (1 + 1e-15L)) {
    const UserMessage ceiling = Real(kMaxAlpha), percent = Real(kMaxAlpha * 100);
    if (r == 0) Refuse(MessageId::SeekFAlphaCeiling, {ceiling, percent, Real(alpha)});
    Refuse(MessageId::SeekQAlphaCeiling, {ceiling, percent, Real(alpha), formats::Number(r)});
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
  if (df1 < 1) Refuse(MessageId::SeekDf1, {formats::Number(df1)});
  if (df2 < 1) Refuse(MessageId::SeekDf2, {formats::Number(df2)});
  CheckSeekAlpha(alpha, 0);
}

void CheckSeekQArguments(std::int32_t r, std::int32_t nu, Extended alpha) {
  if (r < 2 || r > kMaxStudentizedRangeR) {
    Refuse(MessageId::SeekR, {formats::Number(kMaxStudentizedRangeR), formats::Number(r)});
  }
  if (nu < 1) Refuse(MessageId::SeekNu, {formats::Number(nu)});
  CheckSeekAlpha(alpha, r);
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
