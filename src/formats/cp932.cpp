/*
 * Converts text between UTF-8 and CP932 through iconv, and checks UTF-8 sequences by hand.
 * Utf8ToCp932 and Cp932ToUtf8 each keep one thread_local Converter. Its Run resets the shift
 * state, converts in 1024-byte pieces and reports the byte offset where iconv stopped. The callers
 * turn that offset into an EConvertError that quotes the text or shows the offending bytes in hex.
 * Utf8SequenceLength is the decoder used by IsValidUtf8, the error path here, the
 * control-character scan and EchoedText.
 */
#include "formats/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "formats/errors.h"

namespace regwfq::formats {

namespace {

// One iconv descriptor per direction and thread: a descriptor carries shift state and must
// not be shared, while opening one per call would cost a table lookup every time.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts the whole input; on failure returns false with the offending offset in *bad_at.
  bool Run(std::string_view in, std::string* out, std::size_t* bad_at) {
    // A failed iconv_open leaves cd_ at (iconv_t)-1, so the object still constructs and the error
    // is raised only when a conversion is attempted.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw EConvertError("Shift-JIS (CP932) の変換を利用できません");
    }
    // Resets the shift state so that a previous call that stopped partway leaves nothing behind.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out->clear();
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char buf[1024];
    while (src_left > 0) {
      char* dst = buf;
      std::size_t dst_left = sizeof buf;
      const std::size_t rc = iconv(cd_, &src, &src_left, &dst, &dst_left);
      // errno is saved right after iconv, before append can change it.
      const int err = errno;
      out->append(buf, dst - buf);
      // E2BIG only means buf is full, so its bytes are kept and the loop goes on. Any other
      // failure stops the conversion, and in.size() - src_left is then the offset of the first
      // unconverted byte, e.g. 3 when the fourth byte is bad.
      if (rc == static_cast<std::size_t>(-1) && err != E2BIG) {
        *bad_at = in.size() - src_left;
        return false;
      }
    }
    char* dst = buf;
    std::size_t dst_left = sizeof buf;
    // A null input makes iconv write any closing shift sequence into buf.
    iconv(cd_, nullptr, nullptr, &dst, &dst_left);
    out->append(buf, dst - buf);
    return true;
  }

 private:
  iconv_t cd_;
};

std::string Hex(std::string_view bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    // Single spaces separate the bytes, with none before the first: "E3 81".
    std::snprintf(b, sizeof b, out.empty() ? "%02X" : " %02X", c);
    out += b;
  }
  return out;
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
  // ASCII is the same bytes in both, and most report lines are nothing else.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return std::string(utf8);
  }
  thread_local Converter converter("CP932", "UTF-8");
  std::string out;
  std::size_t bad_at = 0;
  if (converter.Run(utf8, &out, &bad_at)) return out;
  // A well-formed sequence at bad_at is a character CP932 lacks; a malformed one means the input
  // is not UTF-8 at all.
  const std::size_t n = Utf8SequenceLength(utf8, bad_at);
  if (n == 0) {
    // Not text at all, so it cannot be quoted: show the bytes.
    throw EConvertError("UTF-8 として正しくないバイト列を含むテキストです (" +
                        std::to_string(bad_at + 1) + " バイト目: " + Hex(utf8.substr(bad_at, 4)) +
                        ")");
  }
  throw EConvertError("'" + EchoedText(utf8) + "' はShift-JIS (CP932) で表せない文字 '" +
                      std::string(utf8.substr(bad_at, n)) + "' を含みます");
}

std::string Cp932ToUtf8(std::string_view cp932) {
  thread_local Converter converter("UTF-8", "CP932");
  std::string out;
  std::size_t bad_at = 0;
  if (converter.Run(cp932, &out, &bad_at)) return out;
  throw EConvertError("Shift-JIS (CP932) として正しくないバイト列です (" +
                      std::to_string(bad_at + 1) + " バイト目: " + Hex(cp932.substr(bad_at, 2)) +
                      ")");
}

std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0)
    n = 2, cp = lead & 0x1F, min = 0x80;
  else if ((lead & 0xF0) == 0xE0)
    n = 3, cp = lead & 0x0F, min = 0x800;
  else if ((lead & 0xF8) == 0xF0)
    n = 4, cp = lead & 0x07, min = 0x10000;
  else
    return 0;
  // A sequence cut short by the end of s is malformed.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects overlong forms, surrogates and values past U+10FFFF; C0 80 decodes to 0, which is
  // below the minimum 0x80, so it gives 0.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = Utf8SequenceLength(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Counts bytes after conversion, so "aあ" gives 3.
std::size_t Cp932Width(std::string_view utf8) { return Utf8ToCp932(utf8).size(); }

}  // namespace regwfq::formats
