/*
 * Builds the Japanese texts the window uses to name a condition's label and to refuse a text that
 * holds a control character.
 */
#include "inputs/text_checks.h"

#include "formats/control_characters.h"
#include "formats/errors.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

std::string ConditionLabelName(std::int32_t condition) {
  return "条件 " + formats::IntegerToText(condition) + " のラベル";
}

std::optional<std::string> ControlCharacterRefusal(std::string_view what, std::string_view text) {
  const std::optional<formats::ControlCharacter> control = formats::FindControlCharacter(text);
  if (!control) return std::nullopt;
  // The text is shown through EchoedText, with the character's position as FindControlCharacter
  // reports it.
  return std::string(what) + "の " +
         formats::IntegerToText(static_cast<std::int64_t>(control->position)) +
         " 文字目に制御文字 " + control->shown +
         " があります (改行・タブなどの制御文字は使えません): '" + formats::EchoedText(text) + "'";
}

}  // namespace regwfq::analysis
