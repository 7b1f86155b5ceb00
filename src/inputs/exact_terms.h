// GMP's side of ExactSums; included by the analysis's sources only, never by a public header.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "inputs/exact_sums.h"

namespace regwfq::analysis {

// Σ c·10^e over integers c, exactly, as a few terms, one per exponent e.
class DecimalSum {
 public:
  using Term = std::pair<std::int32_t, mpz_class>;

  void Add(const mpz_class& c, std::int32_t e);
  // The smallest exponent added, or nullopt when nothing has been.
  std::optional<std::int32_t> LowestExponent() const;
  // The sum as an integer multiple of 10^scale; scale must not exceed LowestExponent().
  mpz_class In(std::int32_t scale) const;

 private:
  void Fold();
  std::vector<Term> terms_;  // ascending by exponent
};

struct ExactTerms {
  DecimalSum sum;      // Σx
  DecimalSum squares;  // Σx², each at twice its value's exponent
  mpz_class digits;    // scratch for Add, kept to save an allocation per value
};

// 10^k, k >= 0.
mpz_class PowerOfTen(std::int64_t k);

}  // namespace regwfq::analysis
