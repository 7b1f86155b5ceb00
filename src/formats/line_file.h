#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace regwfq::formats {

// A line-oriented CP932 text file. Texts are passed in and out as UTF-8; the file holds
// CP932. Lines are written with CR LF; on reading, a line ends at LF or CR LF, a lone CR is
// dropped, and the byte 1A or the physical end ends input (reads there give "" or 0).
// Every failed operation throws EInOutError with the I/O result; a text with no CP932 form
// (Write) or a line that is not valid CP932 (ReadLine) throws EConvertError instead.
class LineFile {
 public:
  static LineFile OpenForReading(const std::string& path);
  static LineFile CreateForWriting(const std::string& path);  // creates or empties
  // Writes to the open descriptor `fd`, which stays its owner's, through a fixed buffer: memory
  // stays bounded whatever the file's size. `path` names it in messages.
  static LineFile OnDescriptor(int fd, const std::string& path);

  LineFile(LineFile&& other) noexcept;
  LineFile& operator=(LineFile&& other) noexcept;
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;
  ~LineFile();  // closes without throwing; call Close() to see errors

  void Write(std::string_view utf8_text);
  void WriteInteger(std::int64_t n, int width = 0);  // right-aligned in width, never cut
  void WriteChar(char c);
  void WriteLineEnd();
  // Bytes as they are, without the CP932 conversion: for files in another encoding (JSON).
  void WriteRaw(std::string_view bytes);

  std::string ReadLine();
  // Skips blanks and line ends, converts the next run of bytes above 32 like TextToInteger
  // (failure: EInOutError 106), then skips the rest of that line.
  std::int32_t ReadInteger();
  bool AtEnd() const;

  // Hands what is buffered on to the descriptor (OnDescriptor); a failure throws EInOutError,
  // and so does every write after it.
  void Flush();
  // Whether a write has failed.
  bool Failed() const { return write_error_ != 0; }
  void Close();
  bool IsOpen() const;
  const std::string& Path() const { return path_; }

 private:
  LineFile() = default;
  void CheckWritable() const;
  void CheckReadable() const;
  void WriteBytes(std::string_view bytes);
  void WriteToDescriptor(std::string_view bytes);
  void ReleaseFile() noexcept;

  std::string path_;
  std::FILE* file_ = nullptr;  // only while writing; reading loads the file at open
  bool open_ = false;
  bool writing_ = false;
  std::string read_buffer_;  // whole content up to the first 1A byte (data files are small)
  std::size_t read_pos_ = 0;
  int write_error_ = 0;  // first failed write's I/O result, reported again by Close()
  int fd_ = -1;          // OnDescriptor's, not owned
  std::string buffer_;   // what waits for the descriptor, at most kWriteBuffer bytes
};

// The most any input file (a data file, a CSV file) may hold. Reading stops beyond it, so an
// endless input such as /dev/zero ends with a message rather than with memory exhausted.
inline constexpr std::size_t kInputFileLimit = 64 * 1024 * 1024;

// The whole file as it is on disk; a failure throws EInOutError as OpenForReading does, and a
// file larger than kInputFileLimit throws EConvertError naming the limit.
std::string ReadFileBytes(const std::string& path);

}  // namespace regwfq::formats
