#include "formats/replacing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
    EXPECT_EQ(FolderContents(dir_.path()).size(), 2u) << "one temporary file beside it";
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      EXPECT_EQ(entry.status().permissions(), fs::status(Path("r.txt")).permissions())
          << "no more readable while written than the file it replaces";
    }
    WriteLines(file, 2);
    file.Finish();
    EXPECT_EQ(ReadRaw(Path("r.txt")), "old") << "the target is untouched until put in place";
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

    // A full disk shows when the buffered lines meet it, here at the commit.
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
  file.Finish();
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
  }
  char buffer[64] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 0) << "an abandoned output wrote nothing";
  {
    ReplacingFile file(fifo);
    WriteLines(file, 2);
    file.Commit();
  }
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

// The content goes to the disk as it is written, through a buffer of fixed size: memory does not
// grow with the file, and a full disk shows while the file is written, not only at its end.
TEST_F(ReplacingFileTest, TheContentGoesToTheDiskAsItIsWritten) {
  const std::string piece(1000, 'x');
  ReplacingFile file(Path("big.txt").string());
  for (int i = 0; i < 10'000; ++i) file.File().WriteRaw(piece);
  std::uintmax_t on_disk = 0;
  for (const auto& entry : fs::directory_iterator(dir_.path())) on_disk += entry.file_size();
  EXPECT_GE(on_disk, 10'000'000u - 64 * 1024) << "at most a buffer's worth held back";
  file.Commit();
  EXPECT_EQ(fs::file_size(Path("big.txt")), 10'000'000u);

  FileSizeLimit limit(100'000);
  ReplacingFile full(Path("full.txt").string());
  EXPECT_EQ(CodeOf([&] {
              for (int i = 0; i < 1000; ++i) full.File().WriteRaw(piece);
            }),
            101);
  EXPECT_EQ(CodeOf([&] { full.File().WriteRaw("x"); }), 101) << "every write after a failure";
}

// A group is put in place together: when one file cannot be renamed over its target (here a
// folder that took the target's name after the files were finished), the files already renamed
// are put back, and a target that did not exist is removed again.
TEST_F(ReplacingFileTest, AGroupIsPutInPlaceTogetherOrNotAtAll) {
  WriteRaw(Path("a.txt"), "old a");
  WriteRaw(Path("c.txt"), "old c");
  const auto before = FolderContents(dir_.path());
  std::vector<std::unique_ptr<ReplacingFile>> files;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
    files.push_back(std::make_unique<ReplacingFile>(Path(name).string()));
    files.back()->File().Write(std::string("new ") + name);
    files.back()->Finish();
  }
  fs::create_directory(Path("d.txt"));
  WriteRaw(Path("d.txt/inside"), "");
  auto blocked = before;
  blocked["d.txt"] = "(folder)";
  std::vector<ReplacingFile*> group;
  for (const auto& file : files) group.push_back(file.get());
  std::size_t failed = 99;
  bool placed = false;
  EXPECT_NE(CodeOf([&] {
              PutInPlaceTogether(
                  group, [&] { placed = true; }, &failed);
            }),
            0);
  EXPECT_EQ(failed, 3u);
  EXPECT_FALSE(placed);
  EXPECT_EQ(FolderContents(dir_.path()), blocked) << "the old files back, no temporary left";
  fs::remove_all(Path("d.txt"));
  EXPECT_EQ(FolderContents(dir_.path()), before);
}

// What a signal handler does while a group is put in place: before the group is complete (here
// just before `placed`), every file goes back to what it was; once it is, only the hidden old
// files go, and every file is new.
TEST_F(ReplacingFileTest, AHandlerPutsBackAGroupNotYetComplete) {
  for (const bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    fs::remove_all(Path("b.txt"));
    WriteRaw(Path("a.txt"), "old a");
    const auto before = FolderContents(dir_.path());
    ReplacingFile a(Path("a.txt").string());
    ReplacingFile b(Path("b.txt").string());
    a.File().Write("new a");
    b.File().Write("new b");
    ReplacingFile* group[] = {&a, &b};
    PutInPlaceTogether(group, [complete] {
      if (complete) {
        TemporaryFiles::RemoveTemporariesNow();
      } else {
        TemporaryFiles::RemoveAllNow();
      }
    });
    if (complete) {
      EXPECT_EQ(FolderContents(dir_.path()),
                (std::map<std::string, std::string>{{"a.txt", "new a"}, {"b.txt", "new b"}}));
    } else {
      EXPECT_EQ(FolderContents(dir_.path()), before);
    }
  }
}

// A device or pipe gets its content only once the group's renames have succeeded; when it then
// fails (/dev/full), the renamed files are put back as well.
TEST_F(ReplacingFileTest, ADeviceIsWrittenLastAndItsFailurePutsTheGroupBack) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WriteRaw(Path("a.txt"), "old a");
  const auto before = FolderContents(dir_.path());
  ReplacingFile device("/dev/full");
  ReplacingFile a(Path("a.txt").string());
  ReplacingFile b(Path("b.txt").string());
  for (ReplacingFile* file : {&device, &a, &b}) file->File().Write("new");
  ReplacingFile* group[] = {&device, &a, &b};
  std::size_t failed = 99;
  EXPECT_EQ(CodeOf([&] { PutInPlaceTogether(group, {}, &failed); }), 101);
  EXPECT_EQ(failed, 0u);
  EXPECT_EQ(FolderContents(dir_.path()), before);
}

// A name that leads to a descriptor this process has open is written there, where it stands:
// after what the descriptor's file holds when it appends, at its offset otherwise; the file
// behind it is not replaced. Only when the content is complete does it go there.
TEST_F(ReplacingFileTest, ANameOfAnOpenDescriptorIsWrittenWhereItStands) {
  for (const bool appends : {true, false}) {
    const fs::path log = Path(appends ? "log.txt" : "at.txt");
    WriteRaw(log, "HEADER\n");
    const int fd = ::open(log.c_str(), O_WRONLY | (appends ? O_APPEND : 0));
    ASSERT_GE(fd, 0);
    if (!appends) {
      ASSERT_EQ(::lseek(fd, 7, SEEK_SET), 7);
    }
    const std::string n = std::to_string(fd);
    const fs::path link = Path(appends ? "appends" : "at");
    fs::create_symlink("/dev/fd/" + n, link);
    std::string expected = "HEADER\n";
    for (const std::string& name :
         {"/dev/fd/" + n, "/proc/self/fd/" + n, "/proc/" + std::to_string(::getpid()) + "/fd/" + n,
          link.string()}) {
      SCOPED_TRACE(name);
      ReplacingFile file(name);
      EXPECT_TRUE(file.WritesDirectly());
      file.File().Write(name);
      file.File().WriteLineEnd();
      file.Finish();
      EXPECT_EQ(ReadRaw(log), expected) << "nothing there before the commit";
      file.PutInPlace();
      expected += name + "\r\n";
      EXPECT_EQ(ReadRaw(log), expected);
      ASSERT_EQ(::write(fd, "-", 1), 1);
      expected += "-";
    }
    ::close(fd);
  }
}

// A descriptor's output that fails leaves what stood there before: a file cut back to where it
// stood, under a file-size limit as on a full disk.
TEST_F(ReplacingFileTest, AFailedDescriptorOutputIsCutBack) {
  WriteRaw(Path("log.txt"), "HEADER\n");
  const int fd = ::open(Path("log.txt").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  {
    ReplacingFile file("/dev/fd/" + std::to_string(fd));
    file.File().WriteRaw(std::string(10'000, 'x'));
    FileSizeLimit limit(5000);
    EXPECT_EQ(CodeOf([&] { file.Commit(); }), 101);
  }
  ::close(fd);
  EXPECT_EQ(ReadRaw(Path("log.txt")), "HEADER\n");
}

// Names of descriptors that cannot take the content.
TEST_F(ReplacingFileTest, DescriptorsThatCannotBeWritten) {
  EXPECT_EQ(CodeOf([&] { ReplacingFile file("/dev/fd/987"); }), 2) << "not open";
  const int fd = ::open(Path(".").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(CodeOf([&] { ReplacingFile file("/proc/self/fd/" + std::to_string(fd)); }), 5)
      << "open for reading only";
  ::close(fd);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ::close(pipe_fds[0]);
  try {
    ReplacingFile file("/dev/fd/" + std::to_string(pipe_fds[1]));
    ADD_FAILURE() << "took a pipe whose reader has gone";
  } catch (const EOutputNotReady& e) {
    EXPECT_NE(std::string(e.what()).find("nothing reads from"), std::string::npos) << e.what();
  }
  ::close(pipe_fds[1]);
  EXPECT_EQ(FolderContents(dir_.path()).size(), 0u);
}

// A program ended by SIGINT, SIGTERM or SIGHUP with these handlers ends as the signal would
// end it, and its temporary files go first.
TEST_F(ReplacingFileTest, TerminationSignalsRemoveTheTemporaryFiles) {
  WriteRaw(Path("old.txt"), "old content\r\n");
  const auto before = FolderContents(dir_.path());
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          TemporaryFiles::RemoveAllOnTerminationSignals();
          ReplacingFile file(Path("old.txt").string());
          ReplacingFile added(Path("new.txt").string());
          WriteLines(file, 3);
          file.Finish();
          ::raise(signal_number);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(signal_number), "");
    EXPECT_EQ(FolderContents(dir_.path()), before);
  }
}

}  // namespace
}  // namespace regwfq::formats
