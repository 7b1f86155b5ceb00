#pragma once

#include <vector>

#include "distributions/studentized_range.h"
#include "numeric/extended.h"

namespace regwfq::distributions {

// P(Q(r, ν) > q) for many q at once, each with the relative precision of sf() down to `floor`;
// a tail below `floor` comes back as 0. The q are grouped into clusters a few local scales
// wide, and each cluster shares one integral (the range's tails at its nodes, the costly part),
// so that a thousand q cost about as much as a few critical value searches.
std::vector<Extended> UpperTails(const studentized_range& d, const std::vector<Extended>& qs,
                                 Extended floor);

// P(Q(2, ν) > q) in closed form, through Student's t: Q(2, ν) = √2·|T_ν|.
Extended PairUpperTail(std::int32_t nu, Extended q);

}  // namespace regwfq::distributions
