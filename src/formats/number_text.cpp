#include "formats/number_text.h"

#include <locale.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/errors.h"

namespace regwfq::formats {

namespace {

bool IsBlank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// strtold must read "." whatever LC_NUMERIC the application (Qt, say) has set.
locale_t CLocale() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c_locale;
}

// The ASCII character a full-width number form stands for, or 0. U+2212 MINUS SIGN is what
// some Shift-JIS tables decode the full-width minus to.
char AsciiOfNumberForm(char32_t c) {
  if (c >= U'０' && c <= U'９') return static_cast<char>('0' + (c - U'０'));
  switch (c) {
    case U'＋':
      return '+';
    case U'－':
    case U'\u2212':
      return '-';
    case U'．':
      return '.';
    case U'Ｅ':
      return 'E';
    case U'ｅ':
      return 'e';
    case U'\u3000':  // ideographic space
      return ' ';
    default:
      return 0;
  }
}

// The code point of the three-byte UTF-8 sequence at s[i], or 0 when there is none.
char32_t ThreeByteCodePoint(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  if (i + 2 >= s.size() || (b(0) & 0xF0) != 0xE0 || (b(1) & 0xC0) != 0x80 ||
      (b(2) & 0xC0) != 0x80) {
    return 0;
  }
  return (char32_t{b(0)} & 0x0F) << 12 | (char32_t{b(1)} & 0x3F) << 6 | (char32_t{b(2)} & 0x3F);
}

[[noreturn]] void ThrowNotReal(std::string_view s) {
  throw EConvertError("'" + EchoedText(s) + "' は浮動小数点数ではありません");
}

[[noreturn]] void ThrowNotInteger(std::string_view s) {
  throw EConvertError("'" + EchoedText(s) + "' は整数ではありません");
}

// |x| = 0.d1d2... * 10^exponent, the digits without trailing zeros once rounded.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
};

// 18 significant decimal digits, correctly rounded from the binary value. Only digits and the
// exponent are taken, so whatever radix LC_NUMERIC gives is skipped. to_chars rounds correctly as
// printf does, and is several times faster (a report of a thousand conditions writes a million
// numbers).
DecimalDigits DigitsOf(Extended magnitude) {
  char buf[64];
  const std::to_chars_result written =
      std::to_chars(buf, buf + sizeof buf - 1, magnitude, std::chars_format::scientific, 17);
  *written.ptr = '\0';
  DecimalDigits out;
  const char* q = buf;
  for (; *q != 'e'; ++q) {
    if (IsDigit(*q)) out.digits += *q;
  }
  out.exponent = std::atoi(q + 1) + 1;
  return out;
}

// The half-up rule on the decimal digits, so 0.125 at 2 digits gives 0.13 as a user expects.
void RoundHalfUp(DecimalDigits& decimal, int p) {
  std::string& digits = decimal.digits;
  if (static_cast<int>(digits.size()) > p) {
    const bool round_up = digits[p] >= '5';
    digits.resize(p);
    if (round_up) {
      int i = p - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits.insert(digits.begin(), '1');  // carry past d1: 9.99.. became 10.0..
        digits.pop_back();
        ++decimal.exponent;
      }
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Plain notation for exponents from -3 to p, else d.dddE±n; the separator is always '.'.
std::string LaidOut(const DecimalDigits& decimal, int p) {
  const std::string& digits = decimal.digits;
  const int n = static_cast<int>(digits.size());
  const int d = decimal.exponent;
  std::string out;
  if (d > p || d < -3) {
    out += digits[0];
    if (n > 1) out.append(".").append(digits, 1, std::string::npos);
    out += 'E';
    out += std::to_string(d - 1);
  } else if (d >= 1) {
    if (n <= d) {
      out += digits;
      out.append(d - n, '0');
    } else {
      out.append(digits, 0, d).append(".").append(digits, d, std::string::npos);
    }
  } else {
    out.append("0.").append(-d, '0').append(digits);
  }
  return out;
}

}  // namespace

std::optional<std::string> AsciiNumberForms(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80) ++i;
  if (i == utf8.size()) return std::nullopt;  // plain ASCII, the common case: nothing copied
  // An input method may leave full-width spaces after what it typed; TextToInteger takes no
  // blank after its digits, so these are dropped rather than made blanks.
  constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
  while (utf8.ends_with(kIdeographicSpace)) utf8.remove_suffix(kIdeographicSpace.size());
  std::string ascii(utf8.substr(0, i));
  while (i < utf8.size()) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ascii += utf8[i++];
      continue;
    }
    const char c = AsciiOfNumberForm(ThreeByteCodePoint(utf8, i));
    if (c == 0) return std::nullopt;
    ascii += c;
    i += 3;
  }
  return ascii;
}

std::string AsciiNumberText(std::string_view utf8) {
  std::optional<std::string> ascii = AsciiNumberForms(utf8);
  return ascii ? *std::move(ascii) : std::string(utf8);
}

std::string KeptNumberText(std::string_view utf8) {
  std::optional<std::string> ascii = AsciiNumberForms(utf8);
  if (!ascii) return std::string(utf8);
  for (const auto& reads : {+[](std::string_view s) { TextToReal(s); },
                            +[](std::string_view s) { TextToInteger(s); }}) {
    try {
      reads(*ascii);
      return *std::move(ascii);
    } catch (const EConvertError&) {
    }
  }
  return std::string(utf8);
}

std::string FixedText(Extended x, int decimals) {
  char text[5000];  // the widest long double in fixed notation has 4933 digits before the point
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals);
  std::string result = error == std::errc() ? std::string(text, end) : std::string("?");
  if (result.find_first_not_of("-0.") == std::string::npos && result.front() == '-') {
    result.erase(0, 1);
  }
  return result;
}

std::string ApaStatisticText(Extended x) {
  if (std::fabs(x) < 1e6L) return FixedText(x, 2);
  char text[64];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 2);
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

std::string ApaFractionText(Extended x, int decimals) {
  std::string text = FixedText(x, decimals);
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  return text;
}

std::string RealToText(Extended x, int precision) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  if (x == 0) return "0";
  const int p = precision < 2 ? 2 : (precision > 18 ? 18 : precision);
  DecimalDigits decimal = DigitsOf(std::fabs(x));
  RoundHalfUp(decimal, p);
  std::string out = x < 0 ? "-" : "";
  return out.append(LaidOut(decimal, p));
}

std::string RealToTextDigits(Extended x, int precision, char separator) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  const int p = precision < 1 ? 1 : (precision > 21 ? 21 : precision);
  // to_chars is exact and ignores the process locale, unlike printf once Qt has set it.
  char buf[64];
  const std::to_chars_result r =
      std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, p);
  std::string out(buf, r.ptr);
  std::string exponent;
  if (const std::size_t e = out.find('e'); e != std::string::npos) {
    const int power = std::atoi(out.c_str() + e + 1);
    out.resize(e);
    exponent.append("E").append(std::to_string(power));
  }
  if (const std::size_t dot = out.find('.'); dot != std::string::npos) out[dot] = separator;
  return out + exponent;
}

std::string IntegerToText(std::int64_t n) { return std::to_string(n); }

Extended TextToReal(std::string_view text) {
  const std::optional<std::string> ascii = AsciiNumberForms(text);
  const std::string_view s = ascii ? std::string_view(*ascii) : text;
  std::size_t i = 0;
  const std::size_t len = s.size();
  while (i < len && IsBlank(s[i])) ++i;
  const std::size_t start = i;
  if (i < len && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t mantissa_digits = 0;
  while (i < len && IsDigit(s[i])) ++i, ++mantissa_digits;
  if (i < len && s[i] == '.') {
    ++i;
    while (i < len && IsDigit(s[i])) ++i, ++mantissa_digits;
  }
  if (mantissa_digits == 0) ThrowNotReal(text);
  if (i < len && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < len && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < len && IsDigit(s[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) ThrowNotReal(text);
  }
  const std::size_t end = i;
  while (i < len && IsBlank(s[i])) ++i;
  if (i != len) ThrowNotReal(text);

  // The syntax is checked, so strtold sees only a plain decimal number in "C" form.
  const std::string normalised(s.substr(start, end - start));
  errno = 0;
  char* stop = nullptr;
  const Extended value = strtold_l(normalised.c_str(), &stop, CLocale());
  if (stop != normalised.c_str() + normalised.size()) ThrowNotReal(text);
  if (errno == ERANGE && std::isinf(value)) ThrowNotReal(text);  // overflow; underflow is fine
  return value;
}

std::int32_t TextToInteger(std::string_view text) {
  const std::optional<std::string> ascii = AsciiNumberForms(text);
  const std::string_view s = ascii ? std::string_view(*ascii) : text;
  std::size_t i = 0;
  const std::size_t len = s.size();
  while (i < len && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < len && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

  int base = 10;
  if (i < len && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < len && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }

  // The magnitude may reach 2^31 for the most negative value; anything larger is out of range.
  constexpr std::uint64_t kLimit = 0x80000000ULL;
  std::uint64_t magnitude = 0;
  std::size_t digits = 0;
  for (; i < len; ++i, ++digits) {
    const int v = base == 16 ? HexValue(s[i]) : (IsDigit(s[i]) ? s[i] - '0' : -1);
    if (v < 0) ThrowNotInteger(text);
    magnitude = magnitude * base + static_cast<std::uint64_t>(v);
    if (magnitude > kLimit) ThrowNotInteger(text);
  }
  if (digits == 0) ThrowNotInteger(text);
  if (!negative && magnitude == kLimit) ThrowNotInteger(text);
  return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                  : static_cast<std::int32_t>(magnitude);
}

std::string TrimBlanks(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace regwfq::formats
