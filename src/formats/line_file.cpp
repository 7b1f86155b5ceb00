/*
 * Implements LineFile. On opening for reading, it loads a whole CP932 file into memory and serves
 * lines and integers from it. For writing, it goes either through a stdio stream or through a
 * caller's descriptor with its own buffer. The factory functions set the state that the Check
 * functions test: open_ and writing_ decide which calls are allowed, file_ is set only by
 * CreateForWriting, and fd_ only by OnDescriptor. Every write passes through WriteBytes, which
 * keeps the first failure in write_error_. On a descriptor, later writes and Flush throw that
 * failure again; Close on a stream prefers it to errno.
 */
#include "formats/line_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "formats/cp932.h"
#include "formats/errors.h"
#include "formats/number_text.h"
#include "formats/user_message.h"

namespace regwfq::formats {

namespace {

// I/O results for operations that are not allowed in the file's state.
constexpr int kNotOpen = 103;
constexpr int kNotOpenForInput = 104;
constexpr int kNotOpenForOutput = 105;
// 106 is the result EInOutError::MessageFor shows as an input that is not a number.
constexpr int kBadInteger = 106;
constexpr char kEndOfInput = '\x1A';
// Size of the descriptor buffer; WriteBytes flushes rather than let buffer_ grow past it.
constexpr std::size_t kWriteBuffer = std::size_t{64} * 1024;

// Every byte from 0 to 32 separates numbers, so TAB, CR, LF and NUL all do.
bool IsBlankOrLineEnd(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  // Cleared so that an fopen failing without errno still maps, through IoResultFor(0), to the
  // generic read fault 30.
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw EInOutError(IoResultFor(errno, false));
  // Reserved by the file's size where it has one: a large input is not grown by copying. The
  // reservation touches no memory, so an endless input may reserve up to the limit.
  char buf[65536];
  std::size_t expected = kInputFileLimit + sizeof buf;
  struct stat info {};
  if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode)) {
    // A 10-byte file reserves 11 bytes; a file over the limit reserves kInputFileLimit + 1.
    expected = std::min(static_cast<std::size_t>(info.st_size), kInputFileLimit) + 1;
  }
  std::string content;
  content.reserve(expected);
  std::size_t got = 0;
  // Reading stops once content passes the limit, so at most one buffer beyond it is read; a file
  // of exactly kInputFileLimit bytes is accepted.
  while (content.size() <= kInputFileLimit && (got = std::fread(buf, 1, sizeof buf, file)) > 0) {
    content.append(buf, got);
  }
  // The error flag and errno are taken before fclose, which may change errno.
  const bool failed = std::ferror(file) != 0;
  const int err = errno;
  std::fclose(file);
  if (failed) throw EInOutError(IoResultFor(err, false));
  if (content.size() > kInputFileLimit) {
    throw WithMessage<EConvertError>(UserMessage(
        MessageId::FileTooLarge, {Number(static_cast<std::int64_t>(kInputFileLimit >> 20))}));
  }
  return content;
}

LineFile LineFile::OpenForReading(const std::string& path) {
  LineFile f;
  f.path_ = path;
  std::string content = ReadFileBytes(path);
  // Input ends at the first 1A byte, as it always has for text files.
  const std::size_t eof_mark = content.find(kEndOfInput);
  // Everything from the first 1A byte on is dropped, so AtEnd and the reads treat that point as
  // the end.
  if (eof_mark != std::string::npos) content.resize(eof_mark);
  f.read_buffer_ = std::move(content);
  f.open_ = true;
  return f;
}

LineFile LineFile::CreateForWriting(const std::string& path) {
  LineFile f;
  f.path_ = path;
  errno = 0;
  f.file_ = std::fopen(path.c_str(), "wb");
  // With creating set, a missing folder (ENOENT) maps to 3, a bad file name.
  if (f.file_ == nullptr) throw EInOutError(IoResultFor(errno, true));
  f.open_ = true;
  f.writing_ = true;
  return f;
}

LineFile LineFile::OnDescriptor(int fd, const std::string& path) {
  LineFile f;
  f.path_ = path;
  // A negative fd gives a file that is not open, so every write throws EInOutError 103.
  f.open_ = fd >= 0;
  f.writing_ = true;
  f.fd_ = fd;
  f.buffer_.reserve(kWriteBuffer);
  return f;
}

// The moved-from object keeps no file_, fd_ or open_, so its destructor and Close do nothing.
LineFile::LineFile(LineFile&& other) noexcept
    : path_(std::move(other.path_)),
      file_(std::exchange(other.file_, nullptr)),
      open_(std::exchange(other.open_, false)),
      writing_(std::exchange(other.writing_, false)),
      read_buffer_(std::move(other.read_buffer_)),
      read_pos_(std::exchange(other.read_pos_, 0)),
      write_error_(std::exchange(other.write_error_, 0)),
      fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)) {}

LineFile& LineFile::operator=(LineFile&& other) noexcept {
  if (this != &other) {
    // The stream held now is closed first without reporting errors, as the destructor does.
    ReleaseFile();
    path_ = std::move(other.path_);
    file_ = std::exchange(other.file_, nullptr);
    open_ = std::exchange(other.open_, false);
    writing_ = std::exchange(other.writing_, false);
    read_buffer_ = std::move(other.read_buffer_);
    read_pos_ = std::exchange(other.read_pos_, 0);
    write_error_ = std::exchange(other.write_error_, 0);
    fd_ = std::exchange(other.fd_, -1);
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

LineFile::~LineFile() { ReleaseFile(); }

void LineFile::ReleaseFile() noexcept {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  open_ = false;
}

// Openness is checked before direction, so a closed file reports 103 whatever its mode.
void LineFile::CheckWritable() const {
  if (!open_) throw EInOutError(kNotOpen);
  if (!writing_) throw EInOutError(kNotOpenForOutput);
}

void LineFile::CheckReadable() const {
  if (!open_) throw EInOutError(kNotOpen);
  if (writing_) throw EInOutError(kNotOpenForInput);
}

void LineFile::WriteBytes(std::string_view bytes) {
  if (bytes.empty()) return;
  if (fd_ >= 0) {
    if (write_error_ != 0) throw EInOutError(write_error_);
    // Flushing first keeps bytes in order when a large piece bypasses the buffer: with 60 KiB
    // buffered and 10 KiB arriving, the 60 KiB go out before the 10 KiB are buffered.
    if (buffer_.size() + bytes.size() > kWriteBuffer) Flush();
    if (bytes.size() >= kWriteBuffer) {
      WriteToDescriptor(bytes);  // a large piece (a figure) goes on without a copy
    } else {
      buffer_.append(bytes);
    }
    return;
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    // Only the first failure is kept, so Close reports the first cause.
    if (write_error_ == 0) write_error_ = IoResultFor(errno, true);
    throw EInOutError(write_error_);
  }
}

void LineFile::WriteToDescriptor(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    // An interrupted write is retried, and a short write loops on what remains.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 counts as EIO, which IoResultFor turns into the generic write fault
      // 29.
      write_error_ = IoResultFor(n < 0 ? errno : EIO, true);
      throw EInOutError(write_error_);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void LineFile::Flush() {
  // Does nothing for a stdio stream; its data is flushed in Close.
  if (fd_ < 0) return;
  if (write_error_ != 0) throw EInOutError(write_error_);
  WriteToDescriptor(buffer_);
  // buffer_ is cleared only after every byte has been written.
  buffer_.clear();
}

void LineFile::WriteRaw(std::string_view bytes) {
  CheckWritable();
  WriteBytes(bytes);
}

void LineFile::Write(std::string_view utf8_text) {
  CheckWritable();
  // Convert first, so a text that cannot be encoded leaves nothing of itself in the file.
  WriteBytes(Utf8ToCp932(utf8_text));
}

void LineFile::WriteInteger(std::int64_t n, int width) {
  CheckWritable();
  std::string text = IntegerToText(n);
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    // Padding goes on the left only: 42 at width 5 becomes "   42".
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  WriteBytes(text);
}

void LineFile::WriteChar(char c) {
  CheckWritable();
  // A lone byte of 0x80 or above is not UTF-8, so Utf8ToCp932 throws EConvertError for it.
  WriteBytes(Utf8ToCp932(std::string_view(&c, 1)));
}

void LineFile::WriteLineEnd() {
  CheckWritable();
  WriteBytes("\r\n");
}

std::string LineFile::ReadLine() {
  CheckReadable();
  std::string line;
  const std::size_t end = read_buffer_.size();
  // The line ends at LF, and every CR within it is dropped, so CR LF and a lone CR both vanish.
  while (read_pos_ < end && read_buffer_[read_pos_] != '\n') {
    const char c = read_buffer_[read_pos_++];
    if (c != '\r') line += c;  // CP932 trail bytes are never CR or LF, so bytes are safe here
  }
  if (read_pos_ < end) ++read_pos_;  // past the LF
  // read_pos_ is already past the line, so a line that is not valid CP932 throws and the next
  // ReadLine goes on with the following line.
  return Cp932ToUtf8(line);
}

std::int32_t LineFile::ReadInteger() {
  CheckReadable();
  const std::size_t end = read_buffer_.size();
  while (read_pos_ < end && IsBlankOrLineEnd(read_buffer_[read_pos_])) ++read_pos_;
  // Only blanks remain, so 0 is returned, as at the end of input.
  if (read_pos_ == end) return 0;
  const std::size_t start = read_pos_;
  while (read_pos_ < end && !IsBlankOrLineEnd(read_buffer_[read_pos_])) ++read_pos_;
  std::int32_t value = 0;
  try {
    value = TextToInteger(std::string_view(read_buffer_).substr(start, read_pos_ - start));
  } catch (const EConvertError&) {
    // read_pos_ stays just past the bad token.
    throw EInOutError(kBadInteger);
  }
  while (read_pos_ < end && read_buffer_[read_pos_] != '\n') ++read_pos_;
  if (read_pos_ < end) ++read_pos_;
  return value;
}

bool LineFile::AtEnd() const {
  CheckReadable();
  return read_pos_ >= read_buffer_.size();
}

void LineFile::Close() {
  if (!open_) return;
  // open_ is cleared first, so after a Close that throws, a second Close returns at once.
  open_ = false;
  read_buffer_.clear();
  read_pos_ = 0;
  if (fd_ >= 0) {
    Flush();  // the descriptor stays its owner's
    return;
  }
  if (file_ == nullptr) return;
  // Buffered output meets the disk here, so this is where a full disk usually shows.
  std::FILE* file = std::exchange(file_, nullptr);
  errno = 0;
  const bool flush_failed = std::fflush(file) != 0 || std::ferror(file) != 0;
  const int flush_err = errno;
  errno = 0;
  const bool close_failed = std::fclose(file) != 0;
  const int close_err = errno;
  // A flush failure is reported in preference to a close failure.
  if (flush_failed) {
    // A stream that failed earlier keeps its error flag but not its errno.
    throw EInOutError(write_error_ != 0 ? write_error_ : IoResultFor(flush_err, true));
  }
  if (close_failed) throw EInOutError(IoResultFor(close_err, true));
}

bool LineFile::IsOpen() const { return open_; }

}  // namespace regwfq::formats
