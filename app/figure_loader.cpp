#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "figure_module.h"

#if defined(__SANITIZE_ADDRESS__)
#include "figure/leak_suppressions.h"
// The module's fonts stay for the life of the process; the leak checker takes its suppressions
// from the program, not from a module loaded later.
extern "C" const char* __lsan_default_suppressions() {
  return regwfq::figure::kLeakSuppressions;
}
extern "C" const char* __lsan_default_options() { return regwfq::figure::kLeakOptions; }
#endif

namespace regwfq::cli {

namespace {

constexpr const char* kModuleName = "regwfq-figure.so";

// The module built beside the program (a build tree), else the one installed with it. Both
// are found from the program's own place: nothing in the environment or the working folder
// chooses the code loaded.
std::filesystem::path ModulePath() {
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  const std::filesystem::path beside = folder / kModuleName;
  if (std::filesystem::exists(beside, error)) return beside;
  return folder / REGWFQ_MODULE_DIR / kModuleName;
}

// The entry of the module, loaded once and kept for the process.
RegwfqFigureFile* Entry() {
  static RegwfqFigureFile* const entry = [] {
    const std::filesystem::path path = ModulePath();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      throw std::runtime_error("cannot load the figure's module: " + std::string(dlerror()));
    }
    using Version = const char*();
    auto* version = reinterpret_cast<Version*>(dlsym(module, "regwfq_figure_version"));
    if (version == nullptr || std::string(version()) != REGWFQ_VERSION) {
      throw std::runtime_error("the figure's module " + path.string() +
                               " is not of this version of regwfq-cli");
    }
    auto* file = reinterpret_cast<RegwfqFigureFile*>(dlsym(module, "regwfq_figure_file"));
    if (file == nullptr) throw std::runtime_error("the figure's module lacks its entry");
    return file;
  }();
  return entry;
}

}  // namespace

std::string FigureFile(const analysis::AnalysisResults& results,
                       const figure::FigureOptions& options, figure::FileFormat format) {
  std::string out;
  if (Entry()(&results, &options, format, &out) != 0) throw std::runtime_error(out);
  return out;
}

}  // namespace regwfq::cli
