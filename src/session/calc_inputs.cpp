#include "session/calc_inputs.h"

#include <algorithm>
#include <gmpxx.h>
#include <limits>

#include "inputs/decimal_value.h"
#include "inputs/text_checks.h"
#include "distributions/critical_values.h"
#include "formats/cp932.h"
#include "formats/errors.h"
#include "formats/number_text.h"
#include "formats/user_message.h"

namespace regwfq::analysis {

using formats::MessageId;
using formats::Number;
using formats::Quoted;
using formats::UserMessage;

namespace {

// The conditions of the guarded step: a mean that is not a number is reported by its cell,
// as the window's users know it; a label that Shift-JIS cannot hold, or that holds a line break
// or another control character, is refused here, before any file is asked for, rather than
// half-way through the report or by breaking its lines.
std::optional<UserMessage> ReadConditions(InputSource& input, CalcRun& run) {
  for (std::int32_t i = 1; i <= run.A; ++i) {
    const auto at = static_cast<std::size_t>(i);
    run.Labels[at] = input.Cell(i, 1);
    if (auto refusal = ControlCharacterRefusal(ConditionLabelName(i), run.Labels[at])) {
      return refusal;
    }
    try {
      (void)formats::Cp932Width(run.Labels[at]);
    } catch (const formats::EConvertError&) {
      return UserMessage(MessageId::LabelNotCp932, {Number(i), Quoted(run.Labels[at])});
    }
    const std::string mean_text = input.Cell(i, 2);
    try {
      run.Means[at].Mean = formats::TextToReal(mean_text);
    } catch (const formats::EConvertError&) {
      return UserMessage(MessageId::PossibleErrorCells,
                         {Number(i), formats::EchoedText(mean_text)});
    }
    run.Means[at].Cond = i;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> DegreesOfFreedom(std::int32_t n, std::int32_t a) {
  const std::int64_t nu = (static_cast<std::int64_t>(n) - 1) * a;
  if (nu < std::numeric_limits<std::int32_t>::min() ||
      nu > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(nu);
}

std::optional<UserMessage> ReadCalcInputs(InputSource& input, CalcRun& run) {
  const std::string mswg_text = input.MSWGText();
  run.MSWG = formats::TextToReal(mswg_text);
  // !(x > 0) also refuses a NaN, should a conversion ever give one.
  if (!(run.MSWG > 0)) return UserMessage(MessageId::MswgNotPositive, {Quoted(mswg_text)});

  const std::int64_t a = static_cast<std::int64_t>(input.ColCount()) - 1;
  if (a < 2) return UserMessage(MessageId::TooFewConditions, {Number(a)});
  // The largest range searched holds a - 1 means; more than the searches take is refused here,
  // before the report is asked for, rather than by the search after the F test.
  const std::int64_t most = static_cast<std::int64_t>(distributions::MaxSeekQMeans()) + 1;
  if (a > most) {
    return UserMessage(MessageId::TooManyConditions, {Number(most), Number(a)});
  }
  run.CreateArrays(static_cast<std::int32_t>(a));

  // N is read before the first column; its failure names N rather than a grid cell.
  const std::string n_text = input.NText();
  try {
    run.N = formats::TextToInteger(n_text);
  } catch (const formats::EConvertError&) {
    return UserMessage(MessageId::PossibleErrorN, {formats::EchoedText(n_text)});
  }
  if (run.N < 2) return UserMessage(MessageId::NTooSmall, {Quoted(n_text)});
  if (!DegreesOfFreedom(run.N, run.A)) {
    return UserMessage(MessageId::NuTooLarge, {Number(run.N), Number(run.A)});
  }
  return ReadConditions(input, run);
}

namespace {

mpz_class PowerOfTen(std::int32_t exponent) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(exponent));
  return power;
}

// 100 minus the decimal value of text, exactly, then rounded once; nullopt where the text is
// not a plain decimal of at most 100.
std::optional<Extended> HundredMinus(const std::string& text) {
  const std::optional<DecimalValue> value = ParseDecimal(text);
  if (!value || value->negative || value->exponent > 2) return std::nullopt;
  // value = digits·10^e: with s = min(e, 0) both numbers are whole multiples of 10^s.
  const std::int32_t scale = std::min(value->exponent, std::int32_t{0});
  const mpz_class digits(value->digits.empty() ? "0" : value->digits, 10);
  const mpz_class difference =
      100 * PowerOfTen(-scale) - digits * PowerOfTen(value->exponent - scale);
  return formats::TextToReal(difference.get_str() + "E" + std::to_string(scale));
}

}  // namespace

distributions::SignificanceLevel ParseAlphaPercent(const std::string& text) {
  const Extended percent = formats::TextToReal(text);
  const Extended alpha = percent * 0.01L;
  // Both bounds on the fraction too: a percentage a hair below 100 can round to a level of 1.
  if (!(percent > 0 && percent < 100 && alpha > 0 && alpha < 1)) {
    throw formats::EConvertMessage(UserMessage(MessageId::AlphaOutOfRange, {Quoted(text)}));
  }
  const std::optional<Extended> rest = HundredMinus(text);
  return {alpha, rest ? *rest * 0.01L : 1 - alpha};
}

distributions::SignificanceLevel ReadAlpha(InputSource& input) {
  return ParseAlphaPercent(input.AlphaText());
}

}  // namespace regwfq::analysis
