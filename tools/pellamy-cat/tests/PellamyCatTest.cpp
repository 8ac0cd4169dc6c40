// pellamy-cat as a user runs it: every fixture's stream, the image facts, passwords, and the
// messages for what cannot be read.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "pellamy/tests/PellamyTestSupport.h"

using namespace ImageFixtures;

namespace {

// Starts the built program as a child process and checks its exit code, its messages and the bytes
// it writes. RunTool catches both output streams in files of the test's temporary folder and hands
// them back as a ToolRun. Each run in the same folder overwrites those files, so a test that
// compares tool.out directly must do so before its next run. Fixtures supply both the image and
// the stream expected from it; damaged and unknown images are built in the tests themselves.
struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Binary mode keeps each byte as it is. A file that cannot be opened reads as an empty string.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the tool with `arguments` (no shell), its output and messages caught in files.
ToolRun RunTool(const TempFolder& folder, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), PELLAMY_CAT);
  std::vector<char*> argv;
  // The pointers lead into the strings of `arguments`, so they are collected after the insert
  // above, and the vector must not change until the child is started. The null pointer ends the
  // list, as posix_spawn requires.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const auto out = folder / "tool.out", err = folder / "tool.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 1 and 2 are the child's standard output and error. Truncating keeps text of an
  // earlier, longer run from showing behind the new one.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {-1, "", "cannot start the tool"};
  int status = 0;
  ::waitpid(child, &status, 0);
  // -1 stands for a child that ended by a signal, as it does above for one that never started.
  // Neither can be mistaken for an exit code, which is 0 to 255.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
}

bool FileEquals(const std::filesystem::path& path, const Bytes& bytes) {
  const std::string text = ReadText(path);
  // The sizes are compared first, so std::equal cannot run past the end of `bytes`. The cast
  // matters where char is signed: 0xFF would otherwise compare as -1 with 255.
  return text.size() == bytes.size() &&
         std::equal(text.begin(), text.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

class EveryFixtureThroughTheTool : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryFixtureThroughTheTool, WritesTheStream) {
  TempFolder folder;
  const Fixture fixture = MakeFixture(GetParam());
  // 100000 is no multiple of 2048, so reads begin and end in the middle of sectors.
  std::vector<std::string> arguments{"--block", "100000"};
  if (!fixture.password.empty())
    arguments.insert(arguments.end(), {"--password", fixture.password});
  arguments.insert(arguments.end(),
                   {WriteFixture(folder.path(), fixture).string(), (folder / "volume").string()});
  const ToolRun run = RunTool(folder, arguments);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(FileEquals(folder / "volume", fixture.stream));
}

std::vector<std::string> ReadableFixtures() {
  std::vector<std::string> names = FixtureNames();
  std::erase(names, "unknown");  // refused by the tool, tested below
  return names;
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFixtureThroughTheTool,
                         ::testing::ValuesIn(ReadableFixtures()), [](const auto& info) {
                           // GoogleTest allows no dashes in these names: "bin-mode1" becomes
                           // "bin_mode1". Two fixtures must not become equal this way, since the
                           // names have to be unique.
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(PellamyCat, HelpInfoAndStandardOutput) {
  TempFolder folder;
  const ToolRun help = RunTool(folder, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: pellamy-cat"), std::string::npos);

  const Fixture fixture = MakeFixture("bin-mode1");
  const std::string image = WriteFixture(folder.path(), fixture).string();
  const ToolRun info = RunTool(folder, {"--info", image});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  // The whole output is compared, which also shows that --info without OUT writes no stream after
  // the facts.
  EXPECT_EQ(info.out, "imageType: " + std::to_string(fixture.imageType) +
                          "\nlastError: 103: no error recorded\nsize: " + std::to_string(fixture.size) + "\n");

  const ToolRun toStdout = RunTool(folder, {"--log", (folder / "log").string(), image, "-"});
  EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
  // An exact match shows that the log and any messages stay out of the stream.
  EXPECT_TRUE(FileEquals(folder / "tool.out", fixture.stream));
  EXPECT_GT(std::filesystem::file_size(folder / "log"), 0u);
}

TEST(PellamyCat, PasswordsFromTheCommandLineOrAFile) {
  TempFolder folder;
  const Fixture fixture = MakeFixture("uif-protected");
  const std::string image = WriteFixture(folder.path(), fixture).string();
  // The line break is written on purpose: the password fits only if the tool drops it.
  std::ofstream(folder / "password") << fixture.password << "\n";
  const ToolRun fromFile = RunTool(folder, {"--password-file", (folder / "password").string(), image,
                                        (folder / "volume").string()});
  EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_TRUE(FileEquals(folder / "volume", fixture.stream));

  const struct {
    // Put in front of the image and OUT; the empty list is the run without any password option.
    std::vector<std::string> password;
    const char* message;
  } refusals[] = {
      {{}, "is protected: give --password or --password-file"},
      {{"--password", "not it"}, "wrong password for "},
  };
  for (const auto& refusal : refusals) {
    std::vector<std::string> arguments = refusal.password;
    arguments.insert(arguments.end(), {image, (folder / "refused").string()});
    const ToolRun run = RunTool(folder, arguments);
    // Only a failure is asked for here; the message tells the missing password from the wrong one.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(refusal.message), std::string::npos) << run.err;
  }
}

TEST(PellamyCat, WhatCannotBeReadGivesAMessageAndAnExitCode) {
  TempFolder folder;
  WriteBytes(folder / "notes.xyz", Bytes(5000, 0x41));
  const struct {
    // The last two name an x.iso that is never created: the command line is refused with 2 before
    // any image is opened. Code 1 is for images that were tried.
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  } cases[] = {
      {{(folder / "missing.iso").string()}, 1, "cannot open "},
      {{(folder / "notes.xyz").string()}, 1, "is not a disc image of a known format"},
      {{}, 2, "no image given"},
      {{"--frobnicate", "x.iso"}, 2, "unknown option --frobnicate"},
      {{"--block", "0", "x.iso"}, 2, "--block takes a number"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool(folder, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(PellamyCat, ADamagedImageIsAFailureNotAShortStream) {
  TempFolder folder;
  // A .daa whose second chunk does not inflate.
  Bytes daa = DaaFile(IsoVolume(20), 4096);
  // The chunk sizes start at byte 76 with three bytes each, so 30 bytes hold ten of them and the
  // data begins at byte 106.
  const std::size_t dataOffset = 76 + 30;
  // The highest byte comes first, then the lowest, then the middle one: 01 02 03 means 0x010302,
  // or 66306.
  const std::size_t firstChunk = (daa[76] << 16) + daa[77] + (daa[78] << 8);
  const std::size_t secondChunk = (daa[79] << 16) + daa[80] + (daa[81] << 8);
  // Only the second chunk's data is overwritten. The size table and the first chunk stay whole, so
  // the image still opens and the failure comes while reading.
  for (std::size_t i = 0; i < secondChunk; ++i) daa[dataOffset + firstChunk + i] = 0xFF;
  WriteBytes(folder / "chunk.daa", daa);
  // A .uif whose middle block does not inflate.
  WriteBytes(folder / "block.uif",
             UifFile({{1, 1, Bytes(2048, 9)}, {5, 1, Bytes(50, 0xFF)}, {1, 1, Bytes(2048, 8)}}));
  for (const char* name : {"chunk.daa", "block.uif"}) {
    SCOPED_TRACE(name);
    const std::string image = (folder / name).string();
    const ToolRun run = RunTool(folder, {image, (folder / "out").string()});
    EXPECT_EQ(run.exitCode, 1);
    // The number of bytes after "after" is left open; the code 104 below is what both formats must
    // report.
    EXPECT_NE(run.err.find("pellamy-cat: cannot read " + image + " after "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("(104: "), std::string::npos) << run.err;
  }
}

}  // namespace
