#include "analysis/exact_sums.h"

#include <iterator>

#include "analysis/exact_terms.h"

namespace regwfq::analysis {

namespace {

// Terms of distinct exponents kept before they are folded into one: few enough that memory
// stays small per group, many enough that folding (work in proportion to the spread of the
// exponents) is rare.
constexpr std::size_t kTermsBeforeFold = 64;

}  // namespace

mpz_class PowerOfTen(std::int64_t k) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(k));
  return power;
}

void DecimalSum::Add(const mpz_class& c, std::int32_t e) {
  auto [it, added] = terms_.try_emplace(e, c);
  if (!added) it->second += c;
  if (terms_.size() > kTermsBeforeFold) Fold();
}

std::optional<std::int32_t> DecimalSum::LowestExponent() const {
  if (terms_.empty()) return std::nullopt;
  return terms_.begin()->first;
}

mpz_class DecimalSum::In(std::int32_t scale) const {
  if (terms_.empty()) return 0;
  // Horner's rule from the highest exponent down: each step multiplies by 10 to the gap only.
  mpz_class total = 0;
  std::int32_t at = terms_.rbegin()->first;
  for (auto it = terms_.rbegin(); it != terms_.rend(); ++it) {
    if (at != it->first) total *= PowerOfTen(static_cast<std::int64_t>(at) - it->first);
    total += it->second;
    at = it->first;
  }
  if (at != scale) total *= PowerOfTen(static_cast<std::int64_t>(at) - scale);
  return total;
}

void DecimalSum::Fold() {
  const std::int32_t lowest = terms_.begin()->first;
  mpz_class total = In(lowest);
  terms_.clear();
  terms_.emplace(lowest, std::move(total));
}

ExactSums::ExactSums() : terms_(std::make_unique<ExactTerms>()) {}
ExactSums::~ExactSums() = default;
ExactSums::ExactSums(const ExactSums& other)
    : count_(other.count_), terms_(std::make_unique<ExactTerms>(*other.terms_)) {}
ExactSums& ExactSums::operator=(const ExactSums& other) {
  if (this != &other) {
    count_ = other.count_;
    terms_ = std::make_unique<ExactTerms>(*other.terms_);
  }
  return *this;
}
ExactSums::ExactSums(ExactSums&& other) noexcept = default;
ExactSums& ExactSums::operator=(ExactSums&& other) noexcept = default;

void ExactSums::Add(const DecimalValue& value) {
  ++count_;
  if (value.digits.empty()) return;  // zero adds nothing
  mpz_class& c = terms_->digits;
  c.set_str(value.digits, 10);
  if (value.negative) c = -c;
  terms_->sum.Add(c, value.exponent);
  terms_->squares.Add(c * c, 2 * value.exponent);
}

}  // namespace regwfq::analysis
