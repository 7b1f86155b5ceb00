#include "formats/errors.h"

#include <cerrno>
#include <string>

#include "formats/control_characters.h"
#include "formats/cp932.h"

namespace regwfq::formats {

int IoResultFor(int os_error, bool creating) {
  switch (os_error) {
    case ENOENT:
      return creating ? 3 : 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
      return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return 5;
    case EMFILE:
    case ENFILE:
      return 4;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;
    case EIO:
    case 0:
      // EIO's own number would read as "access denied"; a failure that left no error number
      // must still be reported. Both become the generic read or write fault.
      return creating ? 29 : 30;
    default:
      return os_error;
  }
}

std::string EchoedText(std::string_view text, std::size_t max_characters) {
  std::string out;
  std::size_t i = 0;
  for (std::size_t shown = 0; i < text.size() && shown < max_characters; ++shown) {
    // C0 and C1 controls and DEL would act on a terminal; broken UTF-8 cannot be shown.
    const std::size_t control = ControlCharacterLength(text, i);
    const std::size_t n = control > 0 ? control : Utf8SequenceLength(text, i);
    if (n == 0 || control > 0) {
      out += HexEscaped(text.substr(i, n == 0 ? 1 : n));
      i += n == 0 ? 1 : n;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  if (i < text.size()) out += "…";
  return out;
}

EInOutError::EInOutError(int code) : std::runtime_error(MessageFor(code)), code_(code) {}

std::string EInOutError::MessageFor(int code) {
  switch (code) {
    case 2:
      return "ファイルが見つかりません";
    case 3:
      return "不正なファイル名です";
    case 4:
      return "オープンしたファイルが多すぎます";
    case 5:
      return "ファイルへのアクセスが拒否されました";
    case 100:
      return "ファイルの末尾以降を読み込みました";
    case 101:
      return "ディスクがいっぱいです";
    case 106:
      return "入力値が数値ではありません";
    default:
      return "I/O エラー (" + std::to_string(code) + ")";
  }
}

std::string ErrorDisplayText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
    return message + ".";
  }
  return message;
}

}  // namespace regwfq::formats
