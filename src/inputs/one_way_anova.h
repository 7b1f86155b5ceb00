#pragma once

#include <cstdint>
#include <vector>

#include "inputs/raw_data.h"
#include "numeric/extended.h"

namespace regwfq::analysis {

// The one-way analysis of variance of k groups of n values each. Every quantity is computed
// exactly from the decimal values and rounded once, to nearest, into Extended.
struct OneWayAnova {
  std::int32_t groups = 0;     // k
  std::int32_t per_group = 0;  // n
  std::int64_t df_between = 0, df_within = 0, df_total = 0;
  Extended ss_between = 0, ss_within = 0, ss_total = 0;
  Extended ms_between = 0, ms_within = 0;
  Extended f = 0;
  std::vector<Extended> means;  // in the order of the groups
};

// Throws EConvertError when the groups vary not at all within themselves (MSWG would be 0 and
// F undefined), or when a result lies outside the range of Extended: above it, or not 0 but
// below its smallest normal value (it would read as 0 or lose its digits). `data` holds at least
// two groups of the same size of at least 2, as ReadRawData leaves it.
OneWayAnova ComputeOneWayAnova(const RawData& data);

// The group's mean, exact and rounded once to the nearest Extended (an infinity beyond its
// range, 0 for a group without values), for showing the groups read.
Extended GroupMean(const RawGroup& group);

}  // namespace regwfq::analysis
