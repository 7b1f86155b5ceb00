#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/user_message.h"
#include "procedure/results.h"

namespace regwfq::analysis {

// Columns the text takes in a terminal or a fixed-pitch font: its CP932 length, so a
// double-byte character counts 2 and a half-width kana 1, whatever the user's locale. A text
// with no CP932 form counts East Asian wide characters 2 and others 1.
std::size_t DisplayWidth(std::string_view utf8);

// The readable summary of the results, UTF-8 with LF line ends: the conditions in ascending
// order of mean with their letters, the homogeneous subsets, and the pairs that differ with
// their q statistics; columns aligned by DisplayWidth, headings in `language`.
std::string FormatSummary(const AnalysisResults& results,
                          formats::Language language = formats::Language::English);

}  // namespace regwfq::analysis
