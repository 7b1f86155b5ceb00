#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "procedure/search_host.h"
#include "procedure/search_windows.h"
#include "numeric/extended.h"

namespace regwfq::analysis {

// The two critical value services the stages call. The run uses the real searches; tests of
// the stages put known values in their place so they need not wait for the searches.
struct CriticalValueServices {
  using Level = distributions::SignificanceLevel;
  std::function<Extended(std::int32_t df1, std::int32_t df2, SearchHost& owner, Level level)>
      SeekF = [](std::int32_t df1, std::int32_t df2, SearchHost& owner, Level level) {
        return SeekFInWindow(df1, df2, owner, level);
      };
  std::function<Extended(std::int32_t r, std::int32_t nu, const std::string& caption,
                         Level level, SearchHost& owner)>
      SeekQ = [](std::int32_t r, std::int32_t nu, const std::string& caption, Level level,
                 SearchHost& owner) { return SeekQInWindow(r, nu, caption, level, owner); };
};

}  // namespace regwfq::analysis
