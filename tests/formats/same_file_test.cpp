#include "formats/same_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "formats/errors.h"

namespace regwfq::formats {
namespace {

namespace fs = std::filesystem;

class SameFileTest : public ::testing::Test {
 protected:
  SameFileTest() {
    std::ofstream(dir_ / "d.txt") << "data";
    std::ofstream(dir_ / "other.txt") << "data";  // the same bytes, another file
    fs::create_directory(dir_ / "sub");
    fs::create_symlink("d.txt", dir_ / "link.txt");
    fs::create_symlink("link.txt", dir_ / "link2.txt");
    fs::create_symlink("new.txt", dir_ / "dangling.txt");
    fs::create_symlink("sub", dir_ / "sublink");
    fs::create_hard_link(dir_ / "d.txt", dir_ / "sub" / "hard.txt");
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }

  TempDir dir_;
};

// Every way of naming one file, existing or not yet, against names of other files.
TEST_F(SameFileTest, NamesOfOneFileAndOfOthers) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"d.txt", "d.txt", true},
      {"d.txt", "sub/../d.txt", true},
      {"d.txt", "link.txt", true},
      {"d.txt", "link2.txt", true},       // a chain of links
      {"d.txt", "sub/hard.txt", true},    // a hard link in another folder
      {"new.txt", "dangling.txt", true},  // the file a dangling link would create
      {"new.txt", "./new.txt", true},
      {"sub/new.txt", "sublink/new.txt", true},  // not there yet, through a linked folder
      {"d.txt", "other.txt", false},
      {"new.txt", "new2.txt", false},
      {"new.txt", "sub/new.txt", false},
      {"d.txt", "sub", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(IsSameFile(P(c.a), P(c.b)), c.same);
  }
}

TEST_F(SameFileTest, RefusalNamesTheFileWrittenAndTheOneItWouldReplace) {
  const NamedFile data{P("d.txt"), "DATAFILE d.txt", "the data file"};
  const NamedFile report{P("link.txt"), "--output link.txt", "the report"};
  const NamedFile json{P("j.json"), "--json j.json", "the JSON results"};
  const NamedFile json_again{P("./j.json"), "--json2 ./j.json", "the JSON again"};

  EXPECT_EQ(SameFileRefusal({data}, {report}),
            "--output link.txt is the same file as DATAFILE d.txt; the report would replace the "
            "data file. Choose another file.");
  // Two outputs that are one file, though neither exists yet.
  EXPECT_EQ(SameFileRefusal({}, {json, json_again}),
            "--json2 ./j.json is the same file as --json j.json; the JSON again would replace "
            "the JSON results. Choose another file.");
  EXPECT_EQ(SameFileRefusal({data}, {json}), std::nullopt);
  EXPECT_EQ(SameFileRefusal({data, report}, {}), std::nullopt) << "files only read may be one";
  EXPECT_FALSE(fs::exists(dir_ / "j.json"));
}

// The names by which a process reaches its own open descriptors, through links too; the file
// behind such a name is the descriptor's file, whatever its name.
TEST_F(SameFileTest, NamesOfOwnDescriptors) {
  const int fd = ::open(P("d.txt").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  const std::string n = std::to_string(fd);
  fs::create_symlink("/dev/fd/" + n, dir_ / "fd-link");
  fs::create_symlink("/proc/self/fd", dir_ / "fd-folder");
  const struct {
    std::string name;
    std::optional<int> fd;
    bool is_d = true;  // the same file as d.txt
  } cases[] = {
      {"/dev/fd/" + n, fd},
      {"/proc/self/fd/" + n, fd},
      {"/proc/" + std::to_string(::getpid()) + "/fd/" + n, fd},
      {"/proc/thread-self/fd/" + n, fd},
      {P("fd-link"), fd},
      {P("fd-folder") + "/" + n, fd},
      {"/dev/stderr", 2, false},
      {P("link.txt"), std::nullopt},
      {P("missing/1"), std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DescriptorNamed(c.name), c.fd);
    EXPECT_EQ(IsSameFile(c.name, P("d.txt")), c.is_d);
  }
  // Another process's descriptors are files like any other.
  EXPECT_EQ(DescriptorNamed("/proc/1/fd/" + n), std::nullopt);
  ::close(fd);
  EXPECT_THROW(DescriptorNamed("/dev/fd/" + n), EInOutError) << "no longer open";
}

}  // namespace
}  // namespace regwfq::formats
