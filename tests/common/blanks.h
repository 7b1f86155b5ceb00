#pragma once

#include <cstddef>
#include <string>

namespace regwfq::analysis::testing {

// n spaces: the report's columns are padded with blanks, which a test spells out by count.
inline std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace regwfq::analysis::testing
