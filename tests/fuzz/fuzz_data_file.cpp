// Any bytes as a data file: the reader refuses them with EConvertError or reads them, and what
// it reads Save must write so that it reads back the same (each text without its blanks at
// either end and numbers typed in full width in ASCII, as Save writes them), unless Save refuses
// a text with EConvertError first.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/errors.h"
#include "formats/number_text.h"
#include "inputs/data_file.h"

namespace {

using namespace regwfq::analysis;
using regwfq::formats::TrimBlanks;

// The reader takes a path: one folder of this process's own for the input and the copy Save
// writes, removed at exit.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/regwfq-fuzz.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
  }
  ~ScratchFolder() {
    std::remove(Input().c_str());
    std::remove(Saved().c_str());
    ::rmdir(folder_.c_str());
  }
  std::string Input() const { return folder_ + "/input.dat"; }
  std::string Saved() const { return folder_ + "/saved.dat"; }

 private:
  std::string folder_;
};

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::abort();
  }
}

// Numbers typed in full width are written in ASCII where they read as numbers.
std::string AsSavedNumber(const std::string& text) {
  return TrimBlanks(regwfq::formats::KeptNumberText(text));
}

DataFileContents AsSaved(const DataFileContents& read) {
  DataFileContents saved{AsSavedNumber(read.mswg), AsSavedNumber(read.n), {}};
  for (const ConditionTexts& c : read.conditions) {
    saved.conditions.push_back({TrimBlanks(c.label), AsSavedNumber(c.mean)});
  }
  return saved;
}

bool Same(const DataFileContents& a, const DataFileContents& b) {
  if (a.mswg != b.mswg || a.n != b.n || a.conditions.size() != b.conditions.size()) return false;
  for (std::size_t c = 0; c < a.conditions.size(); ++c) {
    if (a.conditions[c].label != b.conditions[c].label) return false;
    if (a.conditions[c].mean != b.conditions[c].mean) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFolder scratch;
  WriteBytes(scratch.Input(), std::string_view(reinterpret_cast<const char*>(data), size));
  DataFileContents read;
  try {
    read = ReadDataFile(scratch.Input());
  } catch (const regwfq::formats::EConvertError&) {
    return 0;
  }
  if (read.conditions.empty() ||
      read.conditions.size() > static_cast<std::size_t>(kDataFileConditionLimit)) {
    std::abort();
  }
  try {
    WriteDataFile(scratch.Saved(), read);
  } catch (const regwfq::formats::EConvertError&) {
    return 0;
  }
  if (!Same(ReadDataFile(scratch.Saved()), AsSaved(read))) std::abort();
  return 0;
}
