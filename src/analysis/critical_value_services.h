#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "analysis/search_host.h"
#include "analysis/search_windows.h"
#include "formats/extended.h"

namespace regwfq::analysis {

// The two critical value services the stages call. The run uses the real searches; tests of
// the stages put known values in their place so they need not wait for the searches.
struct CriticalValueServices {
  std::function<Extended(std::int32_t df1, std::int32_t df2, SearchHost& owner, Extended alpha)>
      SeekF = SeekFInWindow;
  // start: a guess at the value from the searches before, 0 for none.
  std::function<Extended(std::int32_t r, std::int32_t nu, const std::string& caption,
                         Extended alpha, SearchHost& owner, Extended start)>
      SeekQ = SeekQInWindow;
};

}  // namespace regwfq::analysis
