#include "standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <streambuf>
#include <string_view>

#include "formats/errors.h"

namespace regwfq::cli {

namespace {

// A stream buffer on a descriptor that keeps the first error. Once one write has failed,
// nothing more is sent: the output is incomplete in any case, and a pipe without a reader
// would fail every time.
class CheckedBuffer final : public std::streambuf {
 public:
  explicit CheckedBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
    while (error_ == 0 && !pending.empty()) {
      const ssize_t n = ::write(fd_, pending.data(), pending.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        break;
      }
      pending.remove_prefix(static_cast<std::size_t>(n));
    }
    return error_ == 0;
  }

  int fd_;
  int error_ = 0;
  char buffer_[8192];
};

CheckedBuffer* g_buffer = nullptr;
bool g_reported = false;

std::string ReasonFor(int error) {
  if (error == EPIPE) return "its reader has closed the pipe";
  if (error == EBADF) return "it is closed";
  return formats::EInOutError::MessageFor(formats::IoResultFor(error, true));
}

}  // namespace

void CheckStandardOutput() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) == -1) ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  std::cout.flush();
  // Never freed: the library flushes std::cout once more as the program ends.
  g_buffer = new CheckedBuffer(STDOUT_FILENO);
  std::cout.rdbuf(g_buffer);
  // A terminal shows what is printed as it comes, as the C library's line buffering would.
  if (::isatty(STDOUT_FILENO) == 1) std::cout.setf(std::ios::unitbuf);
}

bool StandardOutputFailed(std::ostream& err, const char* outcome) {
  std::cout.flush();
  if (g_buffer == nullptr || g_buffer->Error() == 0) return false;
  if (!g_reported) {
    g_reported = true;
    err << "regwfq-cli: standard output could not be written (" << ReasonFor(g_buffer->Error())
        << ")" << (outcome != nullptr ? "; " : "") << (outcome != nullptr ? outcome : "") << '\n';
  }
  return true;
}

int ExitCodeAfterOutput(int code) {
  if (StandardOutputFailed(std::cerr) && code == 0) code = 1;
  std::cerr.flush();
  if (std::cerr.bad() && code == 0) code = 1;
  return code;
}

}  // namespace regwfq::cli
