#pragma once

#include <cstdint>
#include <memory>

#include "inputs/decimal_value.h"

namespace regwfq::analysis {

struct ExactTerms;  // GMP's integers, for the analysis's own sources (exact_terms.h)

// The count, sum and sum of squares of a group's decimal values, kept exactly as they are
// added, so a file's values need not be kept. Values are summed per exponent as small
// integers, and terms of many different exponents are folded into one now and then: a tiny
// value among many ordinary ones costs no more than they do.
class ExactSums {
 public:
  ExactSums();
  ~ExactSums();
  ExactSums(const ExactSums& other);
  ExactSums& operator=(const ExactSums& other);
  ExactSums(ExactSums&& other) noexcept;
  ExactSums& operator=(ExactSums&& other) noexcept;

  void Add(const DecimalValue& value);
  std::int64_t Count() const { return count_; }
  const ExactTerms& Terms() const { return *terms_; }

 private:
  std::int64_t count_ = 0;
  std::unique_ptr<ExactTerms> terms_;
};

}  // namespace regwfq::analysis
