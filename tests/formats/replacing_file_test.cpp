#include "formats/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "common/file_size_limit.h"
#include "common/folder_contents.h"
#include "common/temp_dir.h"
#include "formats/errors.h"

namespace regwfq::formats {
namespace {

namespace fs = std::filesystem;

void WriteRaw(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadRaw(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteLines(ReplacingFile& file, int lines) {
  for (int i = 0; i < lines; ++i) {
    file.File().Write("line");
    file.File().WriteLineEnd();
  }
}

int CodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EInOutError& e) {
    return e.Code();
  }
  return 0;
}

class ReplacingFileTest : public ::testing::Test {
 protected:
  TempDir dir_;
  fs::path Path(const std::string& name) const { return dir_ / name; }
};

TEST_F(ReplacingFileTest, CommitPutsTheCompleteFileInPlaceKeepingTheOldMode) {
  WriteRaw(Path("r.txt"), "old");
  fs::permissions(Path("r.txt"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    ReplacingFile file(Path("r.txt").string());
    WriteLines(file, 2);
    EXPECT_EQ(ReadRaw(Path("r.txt")), "old") << "the target is untouched until the commit";
    EXPECT_EQ(FolderContents(dir_.path()).size(), 2u) << "one temporary file beside it";
    file.Commit();
  }
  EXPECT_EQ(FolderContents(dir_.path()),
            (std::map<std::string, std::string>{{"r.txt", "line\r\nline\r\n"}}));
  EXPECT_EQ(fs::status(Path("r.txt")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ReplacingFileTest, ANewFileGetsTheModeTheUmaskGives) {
  const mode_t old_mask = ::umask(027);
  {
    ReplacingFile file(Path("new.txt").string());
    file.Commit();
  }
  ::umask(old_mask);
  EXPECT_EQ(fs::status(Path("new.txt")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Whatever stops the writing before the commit, the folder is as it was: an existing file
// keeps its bytes, a new name gets no file, and no temporary file stays.
TEST_F(ReplacingFileTest, AbandonedOrFailedFilesLeaveTheFolderAsItWas) {
  WriteRaw(Path("old.txt"), "old content\r\n");
  const auto before = FolderContents(dir_.path());
  for (const char* name : {"old.txt", "new.txt"}) {
    SCOPED_TRACE(name);
    {
      ReplacingFile dropped(Path(name).string());
      WriteLines(dropped, 3);
    }
    EXPECT_EQ(FolderContents(dir_.path()), before);

    ReplacingFile abandoned(Path(name).string());
    WriteLines(abandoned, 3);
    abandoned.Abandon();
    abandoned.Commit();  // nothing left to commit
    EXPECT_EQ(FolderContents(dir_.path()), before);

    // A full disk shows when the buffered lines meet it, at the commit.
    ReplacingFile full(Path(name).string());
    WriteLines(full, 1000);
    {
      FileSizeLimit limit(100);
      EXPECT_EQ(CodeOf([&] { full.Commit(); }), 101);
    }
    EXPECT_EQ(FolderContents(dir_.path()), before);
  }
}

// A link is followed as opening the name would follow it: the file it leads to gets the new
// content and the link stays a link, relative links resolved from the link's own folder.
TEST_F(ReplacingFileTest, SymbolicLinksAreFollowed) {
  fs::create_directory(Path("real"));
  WriteRaw(Path("real/r.txt"), "old");
  fs::create_symlink("real/r.txt", Path("link.txt"));
  fs::create_symlink("link.txt", Path("link2.txt"));
  fs::create_symlink("real/missing.txt", Path("dangling.txt"));
  for (const char* name : {"link.txt", "link2.txt", "dangling.txt"}) {
    SCOPED_TRACE(name);
    ReplacingFile file(Path(name).string());
    file.File().Write(name);
    file.Commit();
    EXPECT_TRUE(fs::is_symlink(Path(name)));
    EXPECT_EQ(ReadRaw(Path(name)), name);
  }
  EXPECT_EQ(FolderContents(Path("real")),
            (std::map<std::string, std::string>{{"missing.txt", "dangling.txt"},
                                                {"r.txt", "link2.txt"}}));

  fs::create_symlink("loop1", Path("loop2"));
  fs::create_symlink("loop2", Path("loop1"));
  EXPECT_NE(CodeOf([&] { ReplacingFile file(Path("loop1").string()); }), 0);
  EXPECT_TRUE(fs::is_symlink(Path("loop1")));
}

TEST_F(ReplacingFileTest, CreationFailsAsCreatingTheTargetWould) {
  EXPECT_EQ(CodeOf([&] { ReplacingFile file(Path("missing/r.txt").string()); }), 3);
  // A folder cannot be written as a file, and is not replaced either.
  fs::create_directory(Path("folder"));
  EXPECT_EQ(CodeOf([&] { ReplacingFile file(Path("folder").string()); }), 5);
  EXPECT_TRUE(fs::is_directory(Path("folder")));
  if (::geteuid() != 0) {
    // A read-only file is not replaced, just as it could not be overwritten.
    WriteRaw(Path("ro.txt"), "keep");
    fs::permissions(Path("ro.txt"), fs::perms::owner_read);
    EXPECT_EQ(CodeOf([&] { ReplacingFile file(Path("ro.txt").string()); }), 5);
    EXPECT_EQ(ReadRaw(Path("ro.txt")), "keep");
  }
  EXPECT_EQ(FolderContents(dir_.path()).size(), ::geteuid() != 0 ? 2u : 1u) << "no temporary file";
}

// A device cannot be renamed over: it is written directly, as before.
TEST_F(ReplacingFileTest, DevicesAreWrittenDirectly) {
  if (!fs::exists("/dev/null")) GTEST_SKIP() << "no /dev/null";
  ReplacingFile file("/dev/null");
  WriteLines(file, 2);
  file.Commit();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace regwfq::formats
