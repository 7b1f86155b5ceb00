#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace near_detail {
// All 21 significant digits, so two values that differ in the last bit print differently.
inline std::string Show(long double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.21Lg", x);
  return buf;
}
}  // namespace near_detail

// Shared comparer for reals: |actual - expected| <= rel_tol * |expected|. An expected zero
// is compared absolutely against rel_tol; equal infinities and NaN against NaN pass.
// Use as EXPECT_TRUE(NearRel(expected, actual, 1e-15L)).
inline ::testing::AssertionResult NearRel(long double expected, long double actual,
                                          long double rel_tol) {
  if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
  if (std::isinf(expected) || std::isinf(actual)) {
    if (expected == actual) return ::testing::AssertionSuccess();
  } else {
    const long double diff = std::fabs(actual - expected);
    const long double bound = expected == 0 ? rel_tol : rel_tol * std::fabs(expected);
    if (diff <= bound) return ::testing::AssertionSuccess();
  }
  const long double rel =
      expected == 0 ? std::fabs(actual) : std::fabs((actual - expected) / expected);
  return ::testing::AssertionFailure()
         << "expected " << near_detail::Show(expected) << ", actual " << near_detail::Show(actual)
         << ": relative difference " << near_detail::Show(rel) << " exceeds "
         << near_detail::Show(rel_tol);
}
