#pragma once

#include <limits>

namespace regwfq {

// Every real quantity is x87 80-bit extended: the searches and their tolerances assume a
// 64-bit significand, so refuse to build anywhere long double is something else.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the x87 80-bit format (64-bit significand)");

}  // namespace regwfq
