// dupliq-copy as a user meets it: damaged sources, a second copy to the same destination, a full
// disk and a kill never cost an earlier destination pair, and every failure says what failed.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "dupliq/tests/DupliqTestSupport.h"

namespace dupliq_test {
namespace {

struct ToolResult {
  int exitCode;
  std::string output;
};

// Runs the line through the shell and collects its output until the end of the pipe. The
// redirection is appended to the text, so it applies to the last command of the line, which is the
// tool when a prefix stands before it.
ToolResult RunCommand(const std::string& commandLine) {
  FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
  std::string output;
  char buffer[4096];
  while (const auto got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  const int status = ::pclose(pipe);
  // An exit code of -1 stands for a shell that was ended by a signal, which no expected exit code
  // matches.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Keeps spaces and other special characters from the shell; the path itself must not contain a
// single quote.
std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// A layout of one data track of `sectors` sectors.
std::string Layout(const std::string& endSector) {
  // The end sector is text so that a test can put a value there that is no number. It is
  // exclusive: "30" goes with 30 * 2048 bytes of data.
  return "<DiscLayout><SessionCount>1</SessionCount><DiscCloseType>1</DiscCloseType>"
         "<DiscCopyMode>0</DiscCopyMode><SessionInfo><Session1><TrackCount>1</TrackCount>"
         "<Track1><TrackStartSector>0</TrackStartSector><TrackEndSector>" +
         endSector +
         "</TrackEndSector><TrackControlNibble>4</TrackControlNibble><TrackType>2</TrackType>"
         "</Track1></Session1></SessionInfo></DiscLayout>";
}

// The i * 7 part repeats in each 2048-byte sector, since 2048 * 7 is a multiple of 256; i / 2048
// then shifts every sector by one, so a swapped or repeated neighbour shows. Byte 0 of sector 1 is
// seed + 1. Two seeds such as 'o' and 's' differ at every position.
std::string Bytes(std::size_t size, char seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 + i / 2048);
  return bytes;
}

class DupliqCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("ZORB_DRIVES_DIR", folder_.Path("drives").c_str(), 1);
    ::setenv("ZORB_REGISTRY_DIR", folder_.Path("registry").c_str(), 1);
    // An earlier complete copy at the destination.
    WriteAll(folder_.Path("backup.bin"), Bytes(40 * 2048, 'o'));
    // At 40 sectors the earlier pair is longer than the 30-sector source of the successful copy,
    // so a tail left over from it would be noticed.
    WriteAll(folder_.Path("backup.icd"), Layout("40"));
  }

  // Data size and end sector are given separately so that a test can make them disagree.
  void MakeSource(const std::string& name, std::size_t bytes, const std::string& endSector) {
    WriteAll(folder_.Path(name + ".bin"), Bytes(bytes, 's'));
    WriteAll(folder_.Path(name + ".icd"), Layout(endSector));
  }

  // The prefix runs in the same shell as the tool, so limits and traps set there reach it. The
  // destination is always the earlier pair.
  ToolResult Copy(const std::string& source, const std::string& prefix = "") {
    return RunCommand(prefix + DUPLIQ_COPY + " " + Quoted(folder_.Path(source + ".icd")) + " " +
                      Quoted(folder_.Path("backup.icd")));
  }

  void ExpectEarlierPairKept() {
    // Compared inside EXPECT_TRUE so that a mismatch does not print 80 KiB of bytes.
    EXPECT_TRUE(ReadAll(folder_.Path("backup.bin")) == Bytes(40 * 2048, 'o'));
    EXPECT_EQ(ReadAll(folder_.Path("backup.icd")), Layout("40"));
  }

  // Names in the folder that begin with "backup.bin." (temporaries).
  std::vector<std::string> Temporaries() {
    // The dot at the end of the prefix leaves out backup.bin itself, and the lock file
    // backup.icd.lock does not match either.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path("")))
      if (entry.path().filename().string().starts_with("backup.bin."))
        names.push_back(entry.path().filename().string());
    return names;
  }

  // GoogleTest builds a new fixture for each test, so no test sees the files of another.
  TempFolder folder_;
};

struct FailureCase {
  const char* name;
  std::size_t sourceBytes;  // of the source's data file; SIZE_MAX: no data file
  std::string endSector;
  std::string message;
};

TEST_F(DupliqCopyTest, AFailedCopyKeepsTheEarlierPairAndSaysWhatFailed) {
  const FailureCase cases[] = {
      {"no data file", SIZE_MAX, "30",
       "cannot read the image " + folder_.Path("source.bin").string() +
           " (2535: Open destination image file failed.)"},
      {"an empty data file", 0, "30",
       "cannot read the image " + folder_.Path("source.bin").string() +
           " (2536: Read destination image file failed.)"},
      {"a layout past the end of the data", 20 * 2048, "30",
       "cannot read the image " + folder_.Path("source.bin").string() +
           " (2536: Read destination image file failed.)"},
      {"a layout value that is no number", 30 * 2048, "abc",
       "cannot read the layout file " + folder_.Path("source.icd").string() +
           " (2538: Layout loading error.)"},
  };
  // The rounds share one folder: the source is written anew each time, while the earlier pair has
  // to survive all of them.
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SIZE_MAX is only a mark and never a size to allocate: an empty file is made first and
    // removed on the next line.
    MakeSource("source", c.sourceBytes == SIZE_MAX ? 0 : c.sourceBytes, c.endSector);
    if (c.sourceBytes == SIZE_MAX) std::filesystem::remove(folder_.Path("source.bin"));
    const ToolResult result = Copy("source");
    EXPECT_EQ(result.exitCode, 1);
    // Searched for rather than compared whole, because the progress line's newline comes before it
    // in the same output.
    EXPECT_NE(result.output.find("dupliq-copy: " + c.message + "\n"), std::string::npos)
        << result.output;
    ExpectEarlierPairKept();
    EXPECT_TRUE(Temporaries().empty());
  }
}

TEST_F(DupliqCopyTest, ACopyOfAGoodSourceReplacesThePair) {
  MakeSource("source", 30 * 2048, "30");
  const ToolResult result = Copy("source");
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(ReadAll(folder_.Path("backup.bin")) == Bytes(30 * 2048, 's'));
  EXPECT_EQ(ReadAll(folder_.Path("backup.icd")), Layout("30"));
}

TEST_F(DupliqCopyTest, ASecondCopyToTheSameDestinationIsRefused) {
  MakeSource("source", 30 * 2048, "30");
  // The lock belongs to this open file, so the tool's own open of the same path gets a separate
  // one and its non-blocking attempt fails at once. The descriptor stays open until the tool has
  // ended.
  const int held = ::open(folder_.Path("backup.icd.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const ToolResult result = Copy("source");
  ::close(held);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("dupliq-copy: " + folder_.Path("backup.icd").string() +
                               " is being written by another copy\n"),
            std::string::npos)
      << result.output;
  ExpectEarlierPairKept();
}

TEST_F(DupliqCopyTest, AFullDiskKeepsTheEarlierPair) {
  // The source is 600 KiB, well past the limit set below. The limit holds only in the shell that
  // runs the tool, not in this test.
  MakeSource("source", 300 * 2048, "300");
  // Files of this copy may not grow past 100 KiB, as on a full disk; the signal is ignored so
  // that the write fails instead of ending the process.
  const ToolResult result = Copy("source", "trap '' XFSZ; ulimit -f 100; ");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("cannot write the image " + folder_.Path("backup.bin").string() +
                               " (2649: There might be not enough free HDD space"),
            std::string::npos)
      << result.output;
  ExpectEarlierPairKept();
  EXPECT_TRUE(Temporaries().empty());
}

// A small file system of its own, in an image file loop-mounted at a folder while it lives.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::filesystem::path& image, const std::filesystem::path& folder)
      : folder_(folder) {
    std::filesystem::create_directories(folder);
    // The image is a plain file and not a block device, which is why mkfs needs -F.
    const ToolResult made = RunCommand("truncate -s 2M " + Quoted(image) + " && mkfs.ext2 -q -F " +
                                       Quoted(image));
    if (made.exitCode != 0) {
      reason_ = "no ext2 image can be made here: " + made.output;
      return;
    }
    const ToolResult mounted =
        RunCommand("mount -o loop " + Quoted(image) + " " + Quoted(folder));
    if (mounted.exitCode != 0) {
      reason_ = "mounting a file system is not allowed here: " + mounted.output;
      return;
    }
    // Set only after a successful mount, so the destructor never unmounts a folder where nothing
    // was mounted.
    mounted_ = true;
  }
  ~SmallFileSystem() {
    if (mounted_) RunCommand("umount " + Quoted(folder_));
  }
  // A copy would unmount the same folder a second time.
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  // Empty once the file system is there.
  const std::string& Unavailable() const { return reason_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string reason_;
};

TEST_F(DupliqCopyTest, ACopyOntoAFullFileSystemKeepsTheEarlierPair) {
  // Declared inside the test, so it is unmounted before the fixture's folder_ is destroyed.
  const SmallFileSystem small(folder_.Path("small.img"), folder_.Path("small"));
  if (!small.Unavailable().empty()) GTEST_SKIP() << small.Unavailable();
  const std::filesystem::path backup = folder_.Path("small/backup");
  WriteAll(backup.string() + ".bin", Bytes(40 * 2048, 'o'));
  WriteAll(backup.string() + ".icd", Layout("40"));
  // 2048 sectors of 2048 bytes are 4 MiB, twice the size of the whole file system, so the write
  // has to run out of space.
  MakeSource("source", 2048 * 2048, "2048");
  const ToolResult result = RunCommand(std::string(DUPLIQ_COPY) + " " +
                                       Quoted(folder_.Path("source.icd")) + " " +
                                       Quoted(backup.string() + ".icd"));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("cannot write the image " + backup.string() + ".bin (2649: "),
            std::string::npos)
      << result.output;
  EXPECT_TRUE(ReadAll(backup.string() + ".bin") == Bytes(40 * 2048, 'o'));
  EXPECT_EQ(ReadAll(backup.string() + ".icd"), Layout("40"));
  // Temporaries() looks only in the fixture's own folder, so the mounted one is searched here.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path("small")))
    EXPECT_FALSE(entry.path().filename().string().starts_with("backup.bin."))
        << entry.path().filename();
}

TEST_F(DupliqCopyTest, AKilledCopyKeepsTheEarlierPairAndTheNextCopyClearsItsTemporary) {
  // 64 MiB, or 32768 sectors, gives the loop below time to catch the copy while it is still
  // writing.
  constexpr std::size_t kSourceBytes = 64u << 20;
  MakeSource("source", kSourceBytes, std::to_string(kSourceBytes / 2048));
  // Started with fork and exec instead of the shell, so that the process id is the tool's own and
  // the kill reaches it directly.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ::execl(DUPLIQ_COPY, DUPLIQ_COPY, folder_.Path("source.icd").c_str(),
            folder_.Path("backup.icd").c_str(), nullptr);
    ::_exit(127);
  }
  // Killed once its temporary has data in it (bounded only to stop a hang).
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool writing = false;
  while (!writing && std::chrono::steady_clock::now() < limit) {
    for (const std::string& name : Temporaries()) {
      std::error_code failed;
      writing = writing || std::filesystem::file_size(folder_.Path(name), failed) > 0;
    }
    if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(child, SIGKILL);
  // Waiting for the child makes sure it is gone before its files are looked at.
  int status = 0;
  ::waitpid(child, &status, 0);
  // Checked only after the kill and the wait, so a failure here leaves no child running.
  ASSERT_TRUE(writing);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the copy ended before it was killed";
  ExpectEarlierPairKept();
  // SIGKILL leaves a process no chance to clean up, so its temporary is still there.
  EXPECT_EQ(Temporaries().size(), 1u);

  MakeSource("small", 10 * 2048, "10");
  // The killed copy's lock went with its process, so the lock file it left behind does not make
  // this copy busy.
  EXPECT_EQ(Copy("small").exitCode, 0);
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(DupliqCopyTest, HelpAndWrongUse) {
  const std::string tool = DUPLIQ_COPY;
  const struct {
    std::string arguments;
    int exitCode;
  } cases[] = {{"--help", 0}, {"", 2}, {"one.icd", 2}, {"a.icd b.icd c.icd", 2}};
  // The arguments are left unquoted so that the shell splits them. The tool counts them before it
  // touches COM or a file, so the named images need not exist.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolResult result = RunCommand(tool + " " + c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.output.find("usage: dupliq-copy SOURCE.icd DESTINATION.icd"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace dupliq_test
