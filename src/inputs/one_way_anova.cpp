#include "inputs/one_way_anova.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "formats/errors.h"
#include "inputs/exact_terms.h"
#include "formats/user_message.h"

namespace regwfq::analysis {

namespace {

// 10^scale as a rational, to bring sums in units of 10^scale back to the data's units.
mpq_class Unit(std::int32_t scale) {
  const mpz_class power = PowerOfTen(std::abs(static_cast<std::int64_t>(scale)));
  mpq_class unit = scale >= 0 ? mpq_class(power) : mpq_class(1, power);
  unit.canonicalize();
  return unit;
}

// The nearest Extended to q (ties to even): the quotient is taken to 66 bits, and the bits
// below the 64 kept decide the rounding together with the remainder.
Extended RoundToExtended(const mpq_class& q) {
  if (q == 0) return 0;
  mpz_class num = abs(q.get_num());
  mpz_class den = q.get_den();
  const long shift = 65 - (static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) -
                           static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2)));
  if (shift >= 0)
    num <<= static_cast<mp_bitcnt_t>(shift);
  else
    den <<= static_cast<mp_bitcnt_t>(-shift);
  mpz_class quotient, remainder;
  mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
  // quotient lies in [2^64, 2^66): drop the bits beyond 64.
  const auto drop = static_cast<mp_bitcnt_t>(mpz_sizeinbase(quotient.get_mpz_t(), 2) - 64);
  const mpz_class half = mpz_class(1) << static_cast<mp_bitcnt_t>(drop - 1);
  const mpz_class low = quotient & ((mpz_class(1) << drop) - 1);
  mpz_class kept = quotient >> drop;
  if (low > half || (low == half && (remainder != 0 || mpz_odd_p(kept.get_mpz_t())))) ++kept;
  long exponent = static_cast<long>(drop) - shift;
  if (mpz_sizeinbase(kept.get_mpz_t(), 2) > 64) {  // rounding carried up to 2^64
    kept >>= 1;
    ++exponent;
  }
  static_assert(sizeof(unsigned long) * 8 >= 64, "mpz_get_ui must hold a 64-bit significand");
  const Extended significand = static_cast<Extended>(mpz_get_ui(kept.get_mpz_t()));
  const long limit = std::numeric_limits<int>::max() / 2;
  const Extended magnitude =
      std::ldexp(significand, static_cast<int>(std::clamp(exponent, -limit, limit)));
  return q < 0 ? -magnitude : magnitude;
}

// A nonzero result that rounds to 0 or to a subnormal (below about 3.4E-4932) would be
// written as 0 or with few digits; like one above the range, it is refused.
Extended Rounded(const mpq_class& q, formats::MessageId what) {
  const Extended x = RoundToExtended(q);
  const formats::UserMessage named{what};
  if (!std::isfinite(x)) {
    throw formats::EConvertMessage({formats::MessageId::ExactTooLarge, {named}});
  }
  if (q != 0 && std::fpclassify(x) != FP_NORMAL) {
    throw formats::EConvertMessage({formats::MessageId::ExactTooSmall, {named}});
  }
  return x;
}

// Every value is an integer multiple of 10^scale, scale being the smallest exponent in the
// data: then sums and sums of squares are exact integer arithmetic.
std::int32_t CommonScale(const RawData& data) {
  std::int32_t scale = std::numeric_limits<std::int32_t>::max();
  for (const RawGroup& group : data.groups) {
    if (const auto lowest = group.values.Terms().sum.LowestExponent()) {
      scale = std::min(scale, *lowest);
    }
  }
  return scale == std::numeric_limits<std::int32_t>::max() ? 0 : scale;  // 0: every value is 0
}

// In units of 10^scale: the group sums S_i, their total T, the sum of squares Q and Σ S_i².
struct ScaledSums {
  std::vector<mpz_class> groups;
  mpz_class total = 0, squares = 0, sum_of_squared_sums = 0;
};

ScaledSums SumsIn(const RawData& data, std::int32_t scale) {
  ScaledSums out;
  for (const RawGroup& group : data.groups) {
    const mpz_class sum = group.values.Terms().sum.In(scale);
    out.squares += group.values.Terms().squares.In(2 * scale);
    out.total += sum;
    out.sum_of_squared_sums += sum * sum;
    out.groups.push_back(sum);
  }
  return out;
}

}  // namespace

OneWayAnova ComputeOneWayAnova(const RawData& data) {
  OneWayAnova result;
  result.groups = static_cast<std::int32_t>(data.groups.size());
  result.per_group = static_cast<std::int32_t>(data.groups.front().values.Count());
  const long k = result.groups;
  const long n = result.per_group;

  const std::int32_t scale = CommonScale(data);
  const ScaledSums sums = SumsIn(data, scale);
  const mpq_class unit = Unit(scale);
  const mpq_class unit2 = unit * unit;

  // Sums of squares about the group means and the grand mean, exact, so the familiar
  // "sum of squares minus squared sum" forms lose nothing.
  mpq_class ss_within(n * sums.squares - sums.sum_of_squared_sums, n);
  ss_within.canonicalize();
  mpq_class ss_between(k * sums.sum_of_squared_sums - sums.total * sums.total, k * n);
  ss_between.canonicalize();
  ss_within *= unit2;
  ss_between *= unit2;
  const mpq_class ss_total = ss_within + ss_between;

  result.df_between = k - 1;
  result.df_within = k * (n - 1);
  result.df_total = k * n - 1;
  if (ss_within == 0) {
    throw formats::EConvertMessage(formats::UserMessage(formats::MessageId::NoVariation));
  }
  const mpq_class ms_between = ss_between / result.df_between;
  const mpq_class ms_within = ss_within / result.df_within;
  using formats::MessageId;
  result.ss_between = Rounded(ss_between, MessageId::SsBetween);
  result.ss_within = Rounded(ss_within, MessageId::SsWithin);
  result.ss_total = Rounded(ss_total, MessageId::SsTotal);
  result.ms_between = Rounded(ms_between, MessageId::MsBetween);
  result.ms_within = Rounded(ms_within, MessageId::MsWithin);
  result.f = Rounded(ms_between / ms_within, MessageId::FStatistic);
  for (const mpz_class& sum : sums.groups) {
    mpq_class mean(sum, n);
    mean.canonicalize();
    result.means.push_back(Rounded(mean * unit, formats::MessageId::GroupMean));
  }
  return result;
}

Extended GroupMean(const RawGroup& group) {
  const std::optional<std::int32_t> lowest = group.values.Terms().sum.LowestExponent();
  if (!lowest || group.values.Count() == 0) return 0;
  mpq_class mean(group.values.Terms().sum.In(*lowest), group.values.Count());
  mean.canonicalize();
  return RoundToExtended(mean * Unit(*lowest));
}

}  // namespace regwfq::analysis
