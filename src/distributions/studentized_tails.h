#pragma once

#include <cstdint>
#include <vector>

#include "numeric/extended.h"

namespace regwfq::distributions {

// P(Q(r, ν) > q) for many q at once, each for every number of means r from 2 to its own
// `largest` (at least 2): result[i][r − 2], with the relative precision of sf() down to `floor`;
// a tail below `floor` comes back as 0, q <= 0 gives 1. The ranges' p-values need exactly this:
// every range's tail at each size up to its own. The q are grouped into clusters a few local
// scales wide (ClusterRatio), and one integral of each cluster serves every q and every r in it:
// the range's tails of all sizes are formed together at its nodes (RangeTailsBySize), and the
// density of s at each node once a q for every size.
std::vector<std::vector<Extended>> UpperTailsUpTo(std::int32_t nu, const std::vector<Extended>& qs,
                                                  const std::vector<std::int32_t>& largest,
                                                  Extended floor);

// How far apart (as a ratio) the q of one cluster may lie. A wider cluster shares its range
// tails among more q but needs more nodes (the panels follow the density of s = w/q at the
// smallest q over the whole cluster); a factor of 2, or a few standard deviations 1/√(2ν) of s
// where that is wider, was the fastest measured for the 435 ranges of 30 conditions (a factor
// of 4 took 1.1 to 1.4 times as long). For large ν a cluster spans at most 200 of those
// deviations: a factor r takes some (r − 1)·√(2ν)/5 panels, more than an integral may have
// (kMaxPanels) from ν near 2·10^8 on for a factor of 2.
Extended ClusterRatio(std::int32_t nu);

// P(Q(2, ν) > q) in closed form, through Student's t: Q(2, ν) = √2·|T_ν|.
Extended PairUpperTail(std::int32_t nu, Extended q);

}  // namespace regwfq::distributions
