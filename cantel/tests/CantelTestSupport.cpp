/*
 * Gives each cantel test its own process state and the helpers that drive a Cantel3 through its
 * COM interface. SetUp points the environment at a fresh temporary folder, enters an apartment and
 * registers the Cantel3 class; RegisterComponents then adds the engines a test asks for. The
 * registration cookies are kept so that TearDown can revoke them before it leaves the apartment
 * and deletes the folder. A request handed to the worker is followed by WaitIdle, which polls the
 * operation code and pumps the calling thread's messages in between.
 */
#include "cantel/tests/CantelTestSupport.h"

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/engines/anvik/AnvikComObjects.h"
#include "platform/engines/sabrel3/AudioFile3.h"
#include "platform/engines/tamsel3/AudioCompress3CE.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"

// The engines register their classes when their libraries load; the tests choose for themselves
// which components exist, so those registrations go once.
extern "C" const DWORD ZorbAnvikDriveClassCookie;
extern "C" const DWORD ZorbAudioFile3ClassCookie;
extern "C" const DWORD ZorbAudioCompress3CEClassCookie;
// The lock counts of the libraries whose objects Cantel3 creates.
extern "C" LONG ZorbMsxmlModuleLockCount();
extern "C" LONG ZorbAnvikModuleLockCount();
extern "C" LONG ZorbSabrel3ModuleLockCount();
extern "C" LONG ZorbTamsel3ModuleLockCount();

namespace canteltest {

namespace {

// The static initialiser runs once in the process, so a later SetUp does not revoke the same
// cookies again. A cookie of 0 means there is no registration to take back.
void RevokeEngineClasses() {
  static const bool revoked = [] {
    for (DWORD cookie : {ZorbAnvikDriveClassCookie, ZorbAudioFile3ClassCookie, ZorbAudioCompress3CEClassCookie})
      if (cookie != 0) CoRevokeClassObject(cookie);
    return true;
  }();
  (void)revoked;
}

}  // namespace

void CantelTest::SetUp() {
  RevokeEngineClasses();
  // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and not
  // a pointer to a literal.
  char pattern[] = "/tmp/cantel-test-XXXXXX";
  root_ = ::mkdtemp(pattern);
  std::filesystem::create_directories(root_ / "drives");
  std::filesystem::create_directories(root_ / "registry");
  ::setenv("ZORB_DRIVES_DIR", (root_ / "drives").c_str(), 1);
  ::setenv("ZORB_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  // The test thread becomes a single-threaded apartment, to which COM delivers calls through its
  // message queue. That is why the waits below pump instead of only sleeping.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ASSERT_EQ(RegisterServedClass(ServedClass<CCantel3>(CLSID_Cantel3, u"Cantel3 Class",
                                                      u"ZorbCantel3.Cantel3.1", u"ZorbCantel3.Cantel3"),
                                &cantelCookie_),
            S_OK);
}

void CantelTest::TearDown() {
  // The classes are revoked and the queued messages drained while the apartment still exists;
  // CoUninitialize has to come after both.
  RevokeCantelClass();
  for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
  cookies_.clear();
  Pump(0);
  CoUninitialize();
  // With the error_code overload a folder that cannot be removed does not throw out of the
  // teardown.
  std::error_code error;
  std::filesystem::remove_all(root_, error);
}

void CantelTest::RevokeCantelClass() {
  // Zeroing the cookie makes a second call do nothing, which TearDown needs after a test that has
  // already revoked the class.
  if (cantelCookie_ != 0) CoRevokeClassObject(cantelCookie_);
  cantelCookie_ = 0;
}

void CantelTest::RegisterComponents(unsigned which) {
  DWORD cookie = 0;
  // The bits are tested one by one: kEngine | kReader is 3 and adds two cookies. A failed ASSERT
  // returns from this function only, so the components after it stay unregistered while the test
  // itself goes on.
  if (which & kEngine) {
    ASSERT_EQ(RegisterProcessClass(CLSID_AnvikDrive, &anvik::CreateAnvikDrive, &cookie), S_OK);
    cookies_.push_back(cookie);
  }
  if (which & kReader) {
    ASSERT_EQ(RegisterServedClass(ServedClass<CAudioFile3>(CLSID_AudioFile3, u"AudioFile3 Class",
                                                           u"ZorbSabrel3Lib.AudioFile3.1",
                                                           u"ZorbSabrel3Lib.AudioFile3"),
                                  &cookie),
              S_OK);
    cookies_.push_back(cookie);
  }
  if (which & kCompressor) {
    ASSERT_EQ(RegisterServedClass(ServedClass<CAudioCompress3CE>(CLSID_AudioCompress3CE,
                                                                 u"AudioCompress3CE Class",
                                                                 u"ZorbTamsel3.AudioCompress3CE.1",
                                                                 u"ZorbTamsel3.AudioCompress3CE"),
                                  &cookie),
              S_OK);
    cookies_.push_back(cookie);
  }
}

ComPtr<ICantel3> CantelTest::Create() {
  ComPtr<ICantel3> cantel;
  // ASSERT cannot be used in a function that returns a value, so a failure is recorded here and
  // the caller has to check for a null pointer.
  EXPECT_EQ(CoCreateInstance(CLSID_Cantel3, nullptr, CLSCTX_INPROC_SERVER, IID_ICantel3,
                             reinterpret_cast<void**>(cantel.GetAddressOf())),
            S_OK);
  return cantel;
}

ComPtr<ICantel3> CantelTest::CreateDetected(unsigned components) {
  RegisterComponents(components);
  ComPtr<ICantel3> cantel = Create();
  if (!cantel) return cantel;
  // The log name is set before the detection so that the detection's own actions land where
  // LoggedActions reads.
  Call(cantel.Get(), &ICantel3::put_logFileName, PathString(LogPath()));
  cantel->DetectDrives();
  WaitIdle(cantel.Get());
  return cantel;
}

int CantelTest::LoggedActions(const std::string& action) const {
  std::ifstream log(LogPath());
  std::stringstream text;
  text << log.rdbuf();
  const std::string all = text.str();
  // The leading space and the bracket make the name match whole: "Erase" looks for " Erase(" and
  // does not count " EraseStart(". A log that does not exist reads as empty text and gives 0.
  const std::string needle = " " + action + "(";
  int count = 0;
  for (std::size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) ++count;
  return count;
}

String PathString(const std::filesystem::path& path) { return Utf8ToString(path.string()); }

void Pump(DWORD milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // The body runs at least once, so Pump(0) drains the queue and returns without sleeping.
  do {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (milliseconds > 0) Sleep(5);
  } while (std::chrono::steady_clock::now() < end);
}

LONG WaitIdle(ICantel3* cantel) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Starts at a busy value, so a getter that writes nothing is not taken for idle.
  LONG operation = 1;
  for (;;) {
    cantel->get_operation(&operation);
    // The worker's idle poll runs only when nothing is posted.
    if (operation == 0 || operation == cantel::kOpIdlePoll) break;
    // After 60 seconds the test is marked as failed, but the last error is still returned, so the
    // caller carries on.
    if (std::chrono::steady_clock::now() > limit) {
      ADD_FAILURE() << "operation " << operation << " did not end";
      break;
    }
    Pump(2);
  }
  LONG error = 0;
  cantel->get_operationLastError(&error);
  return error;
}

LONG ModuleLocksWithEngines() {
  // Being a sum, it says something only against an earlier reading taken with the same classes
  // registered.
  return ModuleLockCount() + ZorbMsxmlModuleLockCount() + ZorbAnvikModuleLockCount() +
         ZorbSabrel3ModuleLockCount() + ZorbTamsel3ModuleLockCount();
}

LONG Get(ICantel3* cantel, HRESULT (ICantel3::*getter)(LONG*)) {
  // The start value comes back when the getter leaves its out parameter alone; the track list
  // tests rely on that for an item number outside the list.
  LONG value = -12345;
  (cantel->*getter)(&value);
  return value;
}

String Text(ICantel3* cantel, HRESULT (ICantel3::*getter)(BSTR*)) {
  Bstr value;
  (cantel->*getter)(value.ReleaseAndGetAddressOf());
  return value.ToString();
}

void Call(ICantel3* cantel, HRESULT (ICantel3::*member)(BSTR), const String& text) {
  Bstr value(text);
  (cantel->*member)(value.Get());
}

void WriteSineWav(const std::filesystem::path& path, std::uint32_t rate, std::uint16_t channels,
                  std::uint16_t bits, std::uint32_t milliseconds) {
  const auto format = audiofixtures::Format(rate, channels, bits);
  // Widened before the multiplication, because rate times milliseconds can pass 32 bits: 44100 *
  // 180000 is about 7.9 billion. For 8000 Hz and 180000 ms the result is 1440000 frames.
  const std::size_t frames = static_cast<std::size_t>(rate) * milliseconds / 1000;
  audiofixtures::WriteWav(path.string(), format, audiofixtures::SinePcm(format, frames, 440.0));
}

}  // namespace canteltest
