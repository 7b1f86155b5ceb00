#pragma once

#include <langinfo.h>

#include <clocale>
#include <string>

// Puts the C library's locale (which the window's Qt sets from the user's environment) on one
// whose decimal separator is a comma, for the life of the object, and restores it afterwards.
// Tries the caller's environment first, then de_DE.UTF-8 (CI makes it with localedef).
class CommaLocale {
 public:
  CommaLocale() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    saved_ = current != nullptr ? current : "C";
    for (const char* name : {"", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
      if (std::setlocale(LC_ALL, name) != nullptr && std::string(nl_langinfo(RADIXCHAR)) == ",") {
        active_ = true;
        return;
      }
    }
    std::setlocale(LC_ALL, saved_.c_str());
  }
  ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // False when no comma locale is installed here; the test should then be skipped.
  bool active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};
