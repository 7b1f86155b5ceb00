#include "formats/replacing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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
#include "formats/temporary_files.h"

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
    EXPECT_EQ(FolderContents(dir_.path()).size(), 1u) << "nothing on the disk until complete";
    file.Write();
    EXPECT_EQ(ReadRaw(Path("r.txt")), "old") << "the target is untouched until put in place";
    EXPECT_EQ(FolderContents(dir_.path()).size(), 2u) << "one temporary file beside it";
    file.PutInPlace();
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

// A file-size limit (ulimit -f) is a full disk: SIGXFSZ, which would end the process without a
// word, does not, and the write fails with "disk full" leaving nothing behind.
TEST_F(ReplacingFileTest, AFileSizeLimitIsADiskFullError) {
  WriteRaw(Path("old.txt"), "old content\r\n");
  const auto before = FolderContents(dir_.path());
  EXPECT_EXIT(
      {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &limit);
        ReplacingFile file(Path("old.txt").string());
        WriteLines(file, 1000);
        std::_Exit(CodeOf([&] { file.Commit(); }));
      },
      ::testing::ExitedWithCode(101), "");
  EXPECT_EQ(FolderContents(dir_.path()), before);
}

// What a signal handler does before the process ends: the file being written goes, and a
// file in place stays.
TEST_F(ReplacingFileTest, TheTemporaryFileIsRegisteredWhileItExists) {
  WriteRaw(Path("old.txt"), "old content\r\n");
  const auto before = FolderContents(dir_.path());
  ReplacingFile placed(Path("placed.txt").string());
  placed.Commit();
  ReplacingFile file(Path("old.txt").string());
  WriteLines(file, 3);
  file.Write();
  ASSERT_EQ(FolderContents(dir_.path()).size(), 3u);
  TemporaryFiles::RemoveAllNow();
  auto expected = before;
  expected["placed.txt"] = "";
  EXPECT_EQ(FolderContents(dir_.path()), expected);
}

// A named pipe cannot be renamed over either. Opening it never waits: with no reader it is
// refused at once with a message naming it; with one, the content goes to the reader.
TEST_F(ReplacingFileTest, NamedPipesAreWrittenDirectlyOrRefusedWithoutWaiting) {
  const std::string fifo = Path("fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  try {
    ReplacingFile file(fifo);
    ADD_FAILURE() << "opened a pipe nothing reads";
  } catch (const EOutputNotReady& e) {
    EXPECT_EQ(std::string(e.what()), fifo +
                                         " is a named pipe that nothing reads from; start its "
                                         "reader first or choose a regular file");
  }
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    ReplacingFile file(fifo);
    WriteLines(file, 2);
    file.Commit();
  }
  char buffer[64] = {};
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(::read(reader, buffer, sizeof buffer))),
            "line\r\nline\r\n");
  ::close(reader);
  EXPECT_EQ(FolderContents(dir_.path()).size(), 1u);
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
