#pragma once

#include <stdexcept>
#include <string>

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

// How an error that ends a command is shown to the user: the message, with "." appended when
// its last byte sorts above "." (so the Japanese messages get one and "I/O エラー (5)" does not).
std::string ErrorDisplayText(const std::string& message);

}  // namespace regwfq::formats
