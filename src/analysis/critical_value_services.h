#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "distributions/critical_values.h"
#include "distributions/search_host.h"
#include "formats/extended.h"

namespace regwfq::analysis {

// The two critical value services the stages call. The run uses the real searches; tests of
// the stages put known values in their place so they need not wait for the searches.
struct CriticalValueServices {
  std::function<Extended(std::int32_t df1, std::int32_t df2, distributions::SearchHost& owner,
                         Extended alpha)>
      SeekF = distributions::SeekF;
  std::function<Extended(std::int32_t r, std::int32_t nu, const std::string& caption,
                         Extended alpha, distributions::SearchHost& owner)>
      SeekQ = distributions::SeekQ;
};

}  // namespace regwfq::analysis
