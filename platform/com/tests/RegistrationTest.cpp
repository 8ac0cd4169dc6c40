/*
 * Checks how servers register themselves and how class names and CLSIDs are resolved from the
 * registry and from classes served in the process. The fixture points ZORB_REGISTRY_DIR at a
 * temporary folder, so each test starts with an empty registry. Some tests run a helper program as
 * a second process and compare the hive file it leaves with expected files; others write keys
 * through SetDefault and query them in this process.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "platform/com/Com.h"
#include "platform/com/ModuleRegistration.h"
#include "platform/com/tests/TestView.h"
#include "platform/win/Windows.h"
#include "platform/win/tests/TempFolder.h"

namespace {

inline constexpr CLSID kTestViewClass = MakeGuid("{18CF6121-90DA-4B96-8A50-31BD1487BEDB}");

// Read as binary so that line ends are compared as they are. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, as it would be found at every
  // position.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::string ServerPath() {
  char resolved[4096];
  // Gives the absolute path with symbolic links resolved, or an empty string when the library is
  // not there.
  return realpath(ZORB_TEST_SERVER, resolved) != nullptr ? resolved : "";
}

// Runs the helper program (a second process) and answers what it printed: the HRESULT.
std::string RunHelper(const std::string& command, const std::string& argument) {
  int output[2];
  if (pipe(output) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    // The program's standard output becomes the pipe. The two original descriptors are then no
    // longer needed and must not leak into it.
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    execl(ZORB_COM_TEST_HELPER, ZORB_COM_TEST_HELPER, command.c_str(), argument.c_str(), nullptr);
    // Reached only when execl fails. _exit leaves without running the exit handlers and without
    // flushing the output buffers copied from the test process.
    _exit(127);
  }
  // The parent must close its own write end, or the read loop would never see the end of the
  // output.
  close(output[1]);
  std::string printed;
  char buffer[256];
  // The output is read to its end before waiting: a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, n);
  close(output[0]);
  int status = 0;
  // Collects the child so that it does not stay behind as a zombie. The exit status is not used;
  // callers judge by the text.
  waitpid(child, &status, 0);
  while (!printed.empty() && printed.back() == '\n') printed.pop_back();
  return printed;
}

// Eight digits with leading zeros, compared with the helper's text: S_OK becomes 0x00000000 and
// E_FAIL 0x80004005.
std::string HexResult(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// A fresh registry and an apartment for each test.
class Registration : public testing::Test {
 protected:
  Registration() {
    // Set before anything touches the registry. Helper processes inherit the variable and so work
    // on the same folder.
    setenv("ZORB_REGISTRY_DIR", folder_.Path().c_str(), 1);
    CoInitialize(nullptr);
  }
  ~Registration() override {
    // Leaves in the reverse order of the constructor. The folder member is destroyed after this
    // body, so it exists until the end.
    CoUninitialize();
    unsetenv("ZORB_REGISTRY_DIR");
  }

  // The classes hive, with the server's path and folder written as %MODULE% and %FOLDER%.
  std::string ClassesHive() const {
    std::string text = ReadAll(folder_.Native("HKEY_CLASSES_ROOT.reg"));
    const std::string path = ServerPath();
    // The full path goes first. With the folder first, /a/b/x.so would turn into %FOLDER%/x.so and
    // the module would no longer be found.
    ReplaceAll(text, path, "%MODULE%");
    ReplaceAll(text, path.substr(0, path.rfind('/')), "%FOLDER%");
    return text;
  }

  // Writes the unnamed value of a key and creates the key if needed. It returns void because
  // ASSERT_EQ can only be used in such a function.
  static void SetDefault(const String& path, const String& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminating zero: "1.0" counts as four characters.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
  }

  TempFolder folder_;
};

TEST_F(Registration, ServerWritesItsKeysAndAnotherProcessCreatesFromThem) {
  const std::string path = ServerPath();
  ASSERT_FALSE(path.empty());
  // Each helper run is a new process, so the later create runs cannot profit from anything the
  // registering run held in memory.
  ASSERT_EQ(RunHelper("register", path), HexResult(S_OK));
  EXPECT_EQ(ClassesHive(), ReadAll(ZORB_SOURCE_DIR "/platform/com/tests/data/registered.reg"));

  for (const char* name : {"{18CF6121-90DA-4B96-8A50-31BD1487BEDB}", "ZorbTest.TestView",
                           "ZorbTest.TestView.1"})
    EXPECT_EQ(RunHelper("create", name), HexResult(S_OK)) << name;
  // An unknown name already fails when it is turned into a CLSID. A well-formed CLSID without a
  // key gets past that step and fails at creation.
  EXPECT_EQ(RunHelper("create", "ZorbTest.Nothing"), HexResult(CO_E_CLASSSTRING));
  EXPECT_EQ(RunHelper("create", "{6B1F5B07-0000-4C5B-9E2E-6E1B3D01F3A2}"),
            HexResult(REGDB_E_CLASSNOTREG));

  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(kTestViewClass, &progId), S_OK);
  // The class names its versioned ProgID, not the version-independent one.
  EXPECT_EQ(String(progId), u"ZorbTest.TestView.1");
  CoTaskMemFree(progId);

  // Registering again changes nothing; unregistering keeps the parents AppID and CLSID.
  ASSERT_EQ(RunHelper("register", path), HexResult(S_OK));
  EXPECT_EQ(ClassesHive(), ReadAll(ZORB_SOURCE_DIR "/platform/com/tests/data/registered.reg"));
  ASSERT_EQ(RunHelper("unregister", path), HexResult(S_OK));
  EXPECT_EQ(ClassesHive(), ReadAll(ZORB_SOURCE_DIR "/platform/com/tests/data/unregistered.reg"));
  // The same two errors as for names never registered, so no key of the class is left to be found.
  EXPECT_EQ(RunHelper("create", "ZorbTest.TestView"), HexResult(CO_E_CLASSSTRING));
  EXPECT_EQ(RunHelper("create", "{18CF6121-90DA-4B96-8A50-31BD1487BEDB}"),
            HexResult(REGDB_E_CLASSNOTREG));
}

TEST_F(Registration, ClassKeyIsReplacedWhole) {
  // A leftover subkey from an earlier registration. If registering only merged its keys into the
  // existing ones, it would show up in the hive compared below.
  SetDefault(u"CLSID\\{18CF6121-90DA-4B96-8A50-31BD1487BEDB}\\Stale", u"left over");
  ASSERT_EQ(RunHelper("register", ServerPath()), HexResult(S_OK));
  EXPECT_EQ(ClassesHive(), ReadAll(ZORB_SOURCE_DIR "/platform/com/tests/data/registered.reg"));
}

TEST_F(Registration, LibraryProblemsAreReported) {
  // One class names a relative path, the other an absolute path to a missing file. Both have a
  // key, so the error concerns the library and not the class.
  SetDefault(u"CLSID\\{6B1F5B07-0000-4C5B-9E2E-6E1B3D01F3A2}\\InprocServer32", u"libRelative.so");
  SetDefault(u"CLSID\\{6B1F5B08-0000-4C5B-9E2E-6E1B3D01F3A2}\\InprocServer32",
             u"/nonexistent/libNothing.so");
  ComPtr<IUnknown> object;
  for (const char16_t* clsid :
       {u"{6B1F5B07-0000-4C5B-9E2E-6E1B3D01F3A2}", u"{6B1F5B08-0000-4C5B-9E2E-6E1B3D01F3A2}"}) {
    EXPECT_EQ(CoCreateInstance(*GuidFromString(clsid), nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(object.GetAddressOf())),
              CO_E_DLLNOTFOUND);
  }
  EXPECT_EQ(RegisterServerLibrary(u"/nonexistent/libNothing.so"), CO_E_DLLNOTFOUND);
  // For contrast, a CLSID without any key is reported as an unknown class.
  EXPECT_EQ(CoCreateInstance(*GuidFromString(u"{6B1F5B09-0000-4C5B-9E2E-6E1B3D01F3A2}"), nullptr,
                             CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object.GetAddressOf())),
            REGDB_E_CLASSNOTREG);
  LPOLESTR progId = nullptr;
  // The registry is fresh for each test, so this class has no keys here, whatever other tests
  // registered.
  EXPECT_EQ(ProgIDFromCLSID(kTestViewClass, &progId), REGDB_E_CLASSNOTREG);
}

// Each key below is one way a name can resolve or fail, and the table then lists the outcome.
// Z.Chain shows the longest path: its CurVer leads to Z.Two, whose CurVer leads to Z.Two.2, whose
// CLSID is b.
TEST_F(Registration, ProgIdsFollowCurVer) {
  const String a = u"{00000001-0000-0000-0000-0000000000A1}";
  const String b = u"{00000002-0000-0000-0000-0000000000B2}";
  SetDefault(u"Z.Plain\\CLSID", a);
  SetDefault(u"Z.Two.1\\CLSID", a);
  SetDefault(u"Z.Two.2\\CLSID", b);
  SetDefault(u"Z.Two\\CLSID", a);  // stale: CurVer wins
  SetDefault(u"Z.Two\\CurVer", u"Z.Two.2");
  SetDefault(u"Z.Chain\\CurVer", u"Z.Two");
  // Two names that point at each other: the lookup has to give up with an error instead of
  // following them forever.
  SetDefault(u"Z.Loop\\CurVer", u"Z.Loop2");
  SetDefault(u"Z.Loop2\\CurVer", u"Z.Loop");
  SetDefault(u"Z.BadClsid\\CLSID", u"not a guid");
  // The key exists but has neither a CLSID nor a CurVer subkey; its own text is not taken for a
  // class.
  SetDefault(u"Z.NoClsid", u"description only");
  struct Case {
    const char16_t* progId;
    HRESULT hr;
    String clsid;
  };
  const Case cases[] = {
      {u"Z.Plain", S_OK, a},          {u"z.plain", S_OK, a},  // names ignore case
      {u"Z.Two.1", S_OK, a},          {u"Z.Two", S_OK, b},
      {u"Z.Chain", S_OK, b},          {u"Z.Loop", CO_E_CLASSSTRING, {}},
      {u"Z.BadClsid", CO_E_CLASSSTRING, {}}, {u"Z.NoClsid", CO_E_CLASSSTRING, {}},
      {u"Z.Missing", CO_E_CLASSSTRING, {}},
  };
  for (const Case& c : cases) {
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(c.progId, &clsid), c.hr) << StringToUtf8(c.progId);
    // The variable starts uninitialised, so this also proves that a failed lookup writes
    // CLSID_NULL.
    EXPECT_EQ(clsid, c.hr == S_OK ? *GuidFromString(c.clsid) : CLSID_NULL) << StringToUtf8(c.progId);
  }
  CLSID clsid;
  // CLSIDFromString accepts a ProgID as well as a GUID in braces, and follows CurVer in the same
  // way.
  EXPECT_EQ(CLSIDFromString(u"Z.Two", &clsid), S_OK);
  EXPECT_EQ(clsid, *GuidFromString(b));
}

TEST_F(Registration, ServedClassesInTheProcessNameTheirProgIdsFirst) {
  const String registered = u"{00000003-0000-0000-0000-0000000000C3}";
  // The registry gives the same name another CLSID, so the result tells which of the two sources
  // answered.
  SetDefault(u"Z.Served\\CLSID", registered);
  constexpr CLSID kServedClass = MakeGuid("{0BD8B7AC-0001-42EF-A34E-6DBBC0B1F573}");
  DWORD cookie = 0;
  ASSERT_EQ(RegisterServedClass(
                ServedClass<CTestView>(kServedClass, u"Served", u"Z.Served.1", u"Z.Served"), &cookie),
            S_OK);
  // The versioned and the plain name both lead to the served class, and the process's own classes
  // ignore case too.
  for (const char16_t* progId : {u"Z.Served.1", u"Z.Served", u"z.served"}) {
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << StringToUtf8(progId);
    EXPECT_EQ(clsid, kServedClass) << StringToUtf8(progId);
  }
  CLSID clsid;
  ASSERT_EQ(CLSIDFromString(u"Z.Served", &clsid), S_OK);
  ComPtr<ITestView> view;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, ITestView::Iid,
                             reinterpret_cast<void**>(view.GetAddressOf())),
            S_OK);
  // Lets go of the object before its class is revoked.
  view = nullptr;

  // Revoked, the class no longer answers for its names.
  ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
  // With the served class gone the registry entry shows through again. Z.Served.1 was never
  // written there, so it fails.
  EXPECT_EQ(CLSIDFromProgID(u"Z.Served", &clsid), S_OK);
  EXPECT_EQ(clsid, *GuidFromString(registered));
  EXPECT_EQ(CLSIDFromProgID(u"Z.Served.1", &clsid), CO_E_CLASSSTRING);
}

}  // namespace

namespace {

// The default value of a key under HKEY_CLASSES_ROOT, or "(none)" when the key is missing.
String DefaultOf(const String& path) {
  // A key that exists without a readable default gives an empty string, so callers can tell it
  // from a missing key.
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return u"(none)";
  WCHAR text[512] = {};
  // The size passed in is in bytes, not characters.
  DWORD size = sizeof text;
  if (RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) !=
      ERROR_SUCCESS)
    text[0] = 0;
  RegCloseKey(key);
  return text;
}

TEST_F(Registration, ControlsWriteTheirKeysAndAppIdKeysMayStay) {
  const GUID appId = MakeGuid("{6B1F5B0A-0000-4C5B-9E2E-6E1B3D01F3A2}");
  const String clsid = u"CLSID\\{18CF6121-90DA-4B96-8A50-31BD1487BEDB}";
  ServerClass control =
      ServedClass<CTestView>(kTestViewClass, u"View Object", u"Z.View.1", u"Z.View");
  // The first text is appended to the module path for ToolboxBitmap32: "/lib/libZView.so" and ",
  // 1" give "/lib/libZView.so, 1". The second ends up under MiscStatus\1, while MiscStatus itself
  // holds 0.
  control.control = ControlRegistration{u", 1", u"131473", u"1.0"};
  // The pass that removes everything comes first, so the second starts without AppID keys and
  // those it finds at the end are its own.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    const ServerModuleInfo info{.name = u"ZView", .appId = appId, .keepAppIdKeys = keep};
    ASSERT_EQ(RegisterKeys(AppIdKeys(info)), S_OK);
    // The library path is only written as text; these calls work on lists of keys.
    ASSERT_EQ(RegisterKeys(ClassKeys(info, {control}, u"/lib/libZView.so")), S_OK);
    const struct {
      String key;
      String value;
    } written[] = {
        {clsid + u"\\Control", u""},
        {clsid + u"\\ToolboxBitmap32", u"/lib/libZView.so, 1"},
        {clsid + u"\\MiscStatus", u"0"},
        {clsid + u"\\MiscStatus\\1", u"131473"},
        {clsid + u"\\Version", u"1.0"},
        {clsid + u"\\InprocServer32", u"/lib/libZView.so"},
        {u"AppID\\{6B1F5B0A-0000-4C5B-9E2E-6E1B3D01F3A2}", u"ZView"},
    };
    for (const auto& entry : written)
      EXPECT_EQ(StringToUtf8(DefaultOf(entry.key)), StringToUtf8(entry.value))
          << StringToUtf8(entry.key);
    // The list is built again from the same input, so what is removed matches what was written.
    ASSERT_EQ(UnregisterKeys(ClassKeys(info, {control}, u"/lib/libZView.so")), S_OK);
    ASSERT_EQ(UnregisterKeys(AppIdKeys(info)), S_OK);
    // Class keys go in both passes; keepAppIdKeys affects only the AppID side.
    EXPECT_EQ(DefaultOf(clsid + u"\\MiscStatus\\1"), u"(none)");
    EXPECT_EQ(DefaultOf(u"AppID\\{6B1F5B0A-0000-4C5B-9E2E-6E1B3D01F3A2}"),
              keep ? u"ZView" : u"(none)");
    // The AppID key named after the module follows the same choice as the one named by GUID:
    // present exactly when keep is true.
    EXPECT_EQ(DefaultOf(u"AppID\\ZView.DLL") != u"(none)", keep);
  }
}

}  // namespace
