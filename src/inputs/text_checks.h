#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace regwfq::analysis {

// "条件 3 のラベル": a condition's label named as the window's users know it.
std::string ConditionLabelName(std::int32_t condition);

// The window's refusal of a text that holds a control character (formats::FindControlCharacter),
// naming `what` and where the character is; nullopt when the text has none. A line break or a
// tab inside a label would break the data file's lines and the report's.
std::optional<std::string> ControlCharacterRefusal(std::string_view what, std::string_view text);

}  // namespace regwfq::analysis
