#include "inputs/exact_sums.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "inputs/exact_terms.h"

namespace regwfq::analysis {

namespace {

// Terms of distinct exponents kept before they are folded into one: few enough that memory
// stays small per group, many enough that folding (work in proportion to the spread of the
// exponents) is rare.
constexpr std::size_t kTermsBeforeFold = 128;

}  // namespace

mpz_class PowerOfTen(std::int64_t k) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(k));
  return power;
}

void DecimalSum::Add(const mpz_class& c, std::int32_t e) {
  const auto at = std::lower_bound(terms_.begin(), terms_.end(), e,
                                   [](const Term& term, std::int32_t x) { return term.first < x; });
  if (at != terms_.end() && at->first == e) {
    at->second += c;
    return;
  }
  terms_.emplace(at, e, c);
  if (terms_.size() > kTermsBeforeFold) Fold();
}

std::optional<std::int32_t> DecimalSum::LowestExponent() const {
  if (terms_.empty()) return std::nullopt;
  return terms_.front().first;
}

namespace {

// Σ c·10^(e − e_first) over terms[first, last), ascending by e. The halves are combined, so every
// product is about as large as the span of exponents it covers; adding the terms one by one at
// the lowest exponent would cost the whole span for each of them.
mpz_class Combine(const std::vector<DecimalSum::Term>& terms, std::size_t first, std::size_t last) {
  if (last - first == 1) return terms[first].second;
  const std::size_t mid = first + (last - first) / 2;
  mpz_class total = Combine(terms, mid, last);
  total *= PowerOfTen(static_cast<std::int64_t>(terms[mid].first) - terms[first].first);
  total += Combine(terms, first, mid);
  return total;
}

}  // namespace

mpz_class DecimalSum::In(std::int32_t scale) const {
  if (terms_.empty()) return 0;
  mpz_class total = Combine(terms_, 0, terms_.size());
  const std::int32_t lowest = terms_.front().first;
  if (lowest != scale) total *= PowerOfTen(static_cast<std::int64_t>(lowest) - scale);
  return total;
}

void DecimalSum::Fold() {
  const std::int32_t lowest = terms_.front().first;
  mpz_class total = In(lowest);
  terms_.clear();
  terms_.emplace_back(lowest, std::move(total));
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
