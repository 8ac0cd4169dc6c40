// A host as an outside program is one: it links only the runtime, registers the server libraries
// with zorb-regsvr into its own registry, and creates their objects by ProgID.

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "interfaces/ZorbCantel3Lib.h"
#include "interfaces/ZorbDupliq3Lib.h"
#include "platform/com/Com.h"
#include "platform/win/Windows.h"
#include "tools/dupliq-copy/CopyJob.h"

// Runs the build's registration and drive tools as child processes, creates the registered objects
// in this process through COM, and checks the files, table of contents and loaded libraries that
// result. The fixture gives each test a fresh directory tree and points environment variables at
// it; children inherit the environment, so tools and test share one registry and one set of
// drives. A test therefore registers the servers before it creates an object. Operations of the
// Cantel3 object finish asynchronously, so the test pumps its message queue before it goes on.
extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kLibraries = ZORB_BINARY_DIR "/lib/";

// Runs a program of the build with `arguments`; its exit status, its standard output in `out`.
int RunTool(const std::string& program, std::vector<std::string> arguments, const fs::path& out) {
  // The pointers aim into the strings of `arguments`, so the program name is inserted first: an
  // insertion after they were taken could move the strings and leave them dangling. The closing
  // null ends the list for posix_spawn.
  std::vector<char*> argv;
  arguments.insert(arguments.begin(), program);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // O_TRUNC makes each run replace the previous output. Only standard output is redirected; error
  // text still goes to the test's own stream.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // -1 stands for a failed start, a failed wait or a death by signal. It cannot be mistaken for an
  // exit status, which lies in 0..255.
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A file that cannot be opened reads as an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Null when the ProgID is unknown or creation fails, so callers test the pointer. Asking for
// I::Iid keeps the cast to void** in step with the pointer's type.
template <typename I>
ComPtr<I> CreateByProgId(const char16_t* progId) {
  CLSID clsid{};
  ComPtr<I> object;
  if (SUCCEEDED(CLSIDFromProgID(progId, &clsid)))
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, I::Iid,
                     reinterpret_cast<void**>(object.GetAddressOf()));
  return object;
}

// A 44.1 kHz 16-bit stereo WAV of `frames` frames of a sine at `frequency`.
void WriteSineWav(const fs::path& path, std::uint32_t frames, double frequency) {
  // Appends the low `bytes` bytes of `value`, lowest first: 44100 is 0xAC44, so four bytes give 44
  // AC 00 00.
  const auto le = [](std::string& to, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) to.push_back(static_cast<char>(value >> (8 * i)));
  };
  const std::uint32_t size = frames * 4;
  std::string wav = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36, plus the
  // samples. For 44100 frames that is 36 + 176400.
  le(wav, 36 + size, 4);
  wav += "WAVEfmt ";
  le(wav, 16, 4), le(wav, 1, 2), le(wav, 2, 2), le(wav, 44100, 4), le(wav, 44100 * 4, 4);
  le(wav, 4, 2), le(wav, 16, 2);
  wav += "data";
  le(wav, size, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    // The amplitude of 12000 stays well inside the 16-bit range, so the cast cannot overflow. Both
    // channels get the same sample.
    const auto sample = static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * frequency * i / 44100));
    le(wav, static_cast<std::uint16_t>(sample), 2), le(wav, static_cast<std::uint16_t>(sample), 2);
  }
  // The temporary stream closes at the end of the statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary) << wav;
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this must be a writable array, not a pointer to a
    // literal.
    char pattern[] = "/tmp/zorb-host-XXXXXX";
    root_ = ::mkdtemp(pattern);
    for (const char* name : {"drives", "registry", "data", "config"}) fs::create_directories(root_ / name);
    ::setenv("ZORB_DRIVES_DIR", (root_ / "drives").c_str(), 1);
    ::setenv("ZORB_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  }
  void TearDown() override {
    // Objects held by a test's local pointers are already released here, since the test body
    // returns before TearDown runs.
    CoUninitialize();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  int RegSvr(std::vector<std::string> arguments) {
    return RunTool(ZORB_REGSVR_TOOL, std::move(arguments), root_ / "regsvr.out");
  }
  int Drive(std::vector<std::string> arguments) {
    return RunTool(ZORB_DRIVE_TOOL, std::move(arguments), root_ / "drive.out");
  }
  std::string DriveOutput() const { return ReadText(root_ / "drive.out"); }
  // Reads the stored file itself, so a test sees what the tool wrote and not this process's view
  // of the registry.
  std::string ClassesHive() const { return ReadText(root_ / "registry" / "HKEY_CLASSES_ROOT.reg"); }

  fs::path root_;
};

// Tests pick libraries by position, [0] for Cantel3 and [1] for Dupliq3, so the order matters.
const std::vector<std::string> kServers = {kLibraries + "libZorbCantel3.so", kLibraries + "libZorbDupliq3.so",
                                           kLibraries + "libZorbPellamy.so"};

TEST_F(HostTest, RegSvrRegistersAndUnregistersTheLibraries) {
  ASSERT_EQ(RegSvr(kServers), 0);
  for (const char* progId : {"ZorbCantel3.Cantel3", "ZorbDupliq3.DiscCopyReader3", "ZorbPellamy.Pellamy"})
    EXPECT_NE(ClassesHive().find(progId), std::string::npos) << progId;
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"ZorbCantel3.Cantel3", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Cantel3);

  std::vector<std::string> undo = kServers;
  undo.insert(undo.begin(), "-u");
  ASSERT_EQ(RegSvr(undo), 0);
  EXPECT_EQ(ClassesHive().find("ZorbCantel3"), std::string::npos);
  // The same lookup succeeded above in this process, so it must notice a change another process
  // made since.
  EXPECT_EQ(CLSIDFromProgID(u"ZorbCantel3.Cantel3", &clsid), CO_E_CLASSSTRING);
}

TEST_F(HostTest, RegSvrFailsOnWhatItCannotRegister) {
  // Status 2 answers a wrong command line, status 1 a library that could not be registered.
  EXPECT_EQ(RegSvr({}), 2);
  EXPECT_EQ(RegSvr({"--all"}), 2);
  EXPECT_EQ(RegSvr({(root_ / "missing.so").string()}), 1);
  EXPECT_EQ(RegSvr({kLibraries + "libzorb_win.so"}), 1);  // a library, but no server
  // One failure does not stop the others.
  EXPECT_EQ(RegSvr({(root_ / "missing.so").string(), kServers[0]}), 1);
  EXPECT_NE(ClassesHive().find("ZorbCantel3.Cantel3"), std::string::npos);
}

// Pumps this thread's messages until `cantel` is idle; its operation's error.
LONG WaitIdle(ICantel3* cantel) {
  // Bounds the wait, so an operation that never ends cannot hang the test run.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The worker's idle poll (1071) runs only when nothing else is posted.
  for (LONG operation = 1; operation != 0 && operation != 1071 && std::chrono::steady_clock::now() < limit;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    // Read after the queue is drained, so messages already delivered have had their effect.
    cantel->get_operation(&operation);
    Sleep(2);
  }
  LONG error = 0;
  cantel->get_operationLastError(&error);
  return error;
}

TEST_F(HostTest, WritesAnAudioCdThroughCantel3) {
  ASSERT_EQ(Drive({"create", "--blank", "CD-R"}), 0);
  // The drive's name is the output up to the first space. It is taken now because the next Drive
  // call overwrites the file.
  const std::string drive = DriveOutput().substr(0, DriveOutput().find(' '));
  ASSERT_EQ(RegSvr(kServers), 0);
  WriteSineWav(root_ / "first.wav", 44100, 440);
  // A CD sector holds 588 stereo frames: the first file fills exactly 75, while 30000 frames end
  // partway through the 52nd.
  WriteSineWav(root_ / "second.wav", 30000, 880);
  {
    // The inner scope releases the object before the drive tool reads the disc from another
    // process.
    ComPtr<ICantel3> cantel = CreateByProgId<ICantel3>(u"ZorbCantel3.Cantel3");
    ASSERT_TRUE(cantel);
    cantel->DetectDrives();
    WaitIdle(cantel.Get());
    cantel->Refresh();
    ASSERT_EQ(WaitIdle(cantel.Get()), 257);  // a blank disc to write
    for (const char* name : {"first.wav", "second.wav"})
      cantel->ItemAdd(Bstr(Utf8ToString((root_ / name).string())).Get());
    cantel->put_cdWriteType(0);  // track at once
    cantel->WriteStart();
    EXPECT_EQ(WaitIdle(cantel.Get()), 257);
  }
  ASSERT_EQ(Drive({"toc", drive}), 0);
  const std::string toc = DriveOutput();
  // The space after the number keeps "track 2 " from matching a track 20.
  EXPECT_NE(toc.find("track 2 "), std::string::npos) << toc;
  EXPECT_EQ(toc.find("track 3 "), std::string::npos) << toc;
  EXPECT_NE(toc.find("control 0"), std::string::npos) << toc;  // audio
}

TEST_F(HostTest, CopiesADataImageThroughDupliq3) {
  ASSERT_EQ(RegSvr(kServers), 0);
  // 300 sectors of 2048 bytes and 20 of 2352, 661440 bytes in all. The layout below must agree:
  // end sectors are exclusive, so track 1 covers 0 to 299 and track 2 covers 300 to 319.
  std::vector<char> data(300 * 2048 + 20 * 2352);
  // The fixed seed gives the same bytes on each run, and random content makes a lost or shifted
  // sector show in the comparison.
  std::mt19937 random(21);
  for (char& byte : data) byte = static_cast<char>(random());
  std::ofstream(root_ / "source.bin", std::ios::binary).write(data.data(), data.size());
  std::ofstream(root_ / "source.icd")
      << "<DiscLayout><SessionCount>1</SessionCount><DiscCloseType>1</DiscCloseType>"
         "<DiscCopyMode>0</DiscCopyMode><SessionInfo><Session1><TrackCount>2</TrackCount><Track1>"
         "<TrackStartSector>0</TrackStartSector><TrackEndSector>300</TrackEndSector>"
         "<TrackControlNibble>4</TrackControlNibble><TrackType>2</TrackType></Track1><Track2>"
         "<TrackStartSector>300</TrackStartSector><TrackEndSector>320</TrackEndSector>"
         "<TrackControlNibble>0</TrackControlNibble><TrackType>1</TrackType></Track2></Session1>"
         "</SessionInfo></DiscLayout>";
  ComPtr<IDiscCopyReader3> reader = CreateByProgId<IDiscCopyReader3>(u"ZorbDupliq3.DiscCopyReader3");
  ComPtr<IDiscCopyWriter3> writer = CreateByProgId<IDiscCopyWriter3>(u"ZorbDupliq3.DiscCopyWriter3");
  ASSERT_TRUE(reader && writer);
  EXPECT_EQ(CopyImageToImage(std::move(reader), std::move(writer), Utf8ToString((root_ / "source.icd").string()),
                             Utf8ToString((root_ / "copy.icd").string())),
            0);
  // Only the .icd paths were passed; the data is expected beside each under the same stem.
  EXPECT_EQ(ReadText(root_ / "copy.bin"), ReadText(root_ / "source.bin"));
  EXPECT_EQ(ReadText(root_ / "copy.icd"), ReadText(root_ / "source.icd"));
}

// Whether the library at `path` is loaded in this process (asking adds no reference).
bool Loaded(const std::string& path) {
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD never loads the library, but a successful call still raises its reference count.
  // Without this dlclose the check itself would keep the library loaded.
  if (library != nullptr) dlclose(library);
  return library != nullptr;
}

TEST_F(HostTest, UnusedLibrariesUnloadOnceNothingUsesThem) {
  ASSERT_EQ(Drive({"create", "--blank", "CD-R"}), 0);
  ASSERT_EQ(RegSvr(kServers), 0);
  const std::string& cantel = kServers[0];
  const std::string& dupliq = kServers[1];
  // Declared outside the block so that it outlives the reader and becomes the library's last user.
  ComPtr<ITypeInfo> typeInfo;
  {
    ComPtr<IDiscCopyReader3> reader =
        CreateByProgId<IDiscCopyReader3>(u"ZorbDupliq3.DiscCopyReader3");
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->GetTypeInfo(0, 0x409, typeInfo.GetAddressOf()), S_OK);
    CoFreeUnusedLibraries();
    EXPECT_TRUE(Loaded(dupliq));  // an object is alive
  }
  CoFreeUnusedLibraries();
  EXPECT_TRUE(Loaded(dupliq));  // its type description is still held
  typeInfo = nullptr;
  CoFreeUnusedLibraries();
  EXPECT_FALSE(Loaded(dupliq));
  // Asked for again, it loads again.
  EXPECT_TRUE(CreateByProgId<IDiscCopyReader3>(u"ZorbDupliq3.DiscCopyReader3"));

  {
    ComPtr<ICantel3> writer = CreateByProgId<ICantel3>(u"ZorbCantel3.Cantel3");
    ASSERT_TRUE(writer);
    // Puts the object's worker to use, so unloading is checked after an operation and not only
    // after creation.
    writer->DetectDrives();
    WaitIdle(writer.Get());
  }
  // What the object left in this thread's queue is released when the queue is served.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  CoFreeUnusedLibraries();
  EXPECT_FALSE(Loaded(cantel));
}

}  // namespace
