#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace regwfq::formats {

// A text that is not a number of the expected kind, or that cannot be written in CP932.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failed file operation; Code() is the I/O result (2 missing file, 5 access denied, ...).
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code);
  int Code() const { return code_; }
  static std::string MessageFor(int code);

 private:
  int code_;
};

// The I/O result users know for an operating system error number; a missing folder on
// creation is a bad file name rather than a missing file.
int IoResultFor(int os_error, bool creating);

inline constexpr std::size_t kEchoedCharacters = 60;

// A text the user typed or a file held, as a message quotes it: control characters (see
// control_characters.h) and bytes that are not UTF-8 shown as \xNN, and anything after the
// first 60 characters replaced by "…", so a huge or binary input cannot flood a message box or
// a terminal. A file name, which the user needs whole, may be given a larger bound.
std::string EchoedText(std::string_view text, std::size_t max_characters = kEchoedCharacters);

// How an error that ends a command is shown to the user: the message, with "." appended when
// its last byte sorts above "." (so the Japanese messages get one and "I/O エラー (5)" does not).
std::string ErrorDisplayText(const std::string& message);

}  // namespace regwfq::formats
