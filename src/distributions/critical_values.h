#pragma once

#include <cstdint>
#include <string>

#include "distributions/search_host.h"
#include "formats/extended.h"

namespace regwfq::distributions {

// The smallest alpha the searches accept. Down to it the critical values hold some 1e-12 of
// their relative digits (measured against closed forms and mpmath), and every search ends in
// seconds; below it they throw std::invalid_argument naming this limit.
inline constexpr Extended kMinAlpha = 1e-20L;

// Upper alpha point of F(df1, df2). Arguments outside df1, df2 >= 1 and kMinAlpha <= alpha < 1
// throw std::invalid_argument before any search.
Extended SeekF(std::int32_t df1, std::int32_t df2, SearchHost& owner, Extended alpha);

// Upper alpha point of the studentized range of r means with nu degrees of freedom; the
// progress window shows `caption`. 2 <= r <= 10000, nu >= 1 and kMinAlpha <= alpha < 1, else
// std::invalid_argument.
Extended SeekQ(std::int32_t r, std::int32_t nu, const std::string& caption, Extended alpha,
               SearchHost& owner);

}  // namespace regwfq::distributions
