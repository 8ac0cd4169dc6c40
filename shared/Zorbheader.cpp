/*
 * Gives the program's shared helpers: registry values with defaults, file version text,
 * placeholder and URL text, opening web addresses and making BSTRs. MyRegistry holds one TRegistry
 * and a key path; each read or write opens the key, does its work and closes it again through a
 * guard object. Reads lower the access for their duration and put full access back, which the
 * writes depend on. Several other functions pass straight to ZorbUTILS.
 */
#include "shared/Zorbheader.h"

#include <vector>

#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/CodePages.h"
#include "platform/win/Processes.h"
#include "platform/win/VersionInfo.h"
#include "platform/win/WinCase.h"
#include "platform/win/WinLocale.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbshell.h"
#include "shared/Zorbstrings.h"

// Stores the path and root without opening the key, so a missing key shows up at the first read or
// write.
MyRegistry::MyRegistry(const String& KeyPath, HKEY RootKey)
    : registry_(std::make_unique<TRegistry>(KEY_ALL_ACCESS)), keyPath_(KeyPath) {
  registry_->SetRootKey(RootKey);
}

MyRegistry::~MyRegistry() = default;

namespace {

// Opens the key for reading (creating it for ReadString), answers read() when the value exists;
// full access and the closed key come back also when the read raises.
template <class Value, class Read>
Value ReadOr(TRegistry& registry, const String& path, bool canCreate, const String& name,
             Value fallback, Read read) {
  // Its destructor runs after the returned value has been made, so read() still finds the key
  // open.
  struct Restore {
    TRegistry& registry;
    ~Restore() {
      registry.SetAccess(KEY_ALL_ACCESS);
      registry.CloseKey();
    }
  } restore{registry};
  // Access has to be chosen before OpenKey, which uses it for the opening.
  registry.SetAccess(KEY_READ);
  registry.OpenKey(path, canCreate);
  // The result of OpenKey is not needed: a key that failed to open leaves CurrentKey empty and the
  // fallback is answered.
  return registry.CurrentKey() && registry.ValueExists(name) ? read() : fallback;
}

template <class Write>
void WriteThrough(TRegistry& registry, const String& path, Write write) {
  // Declared before the open, so the key is closed when the open fails or write() throws.
  struct Close {
    TRegistry& registry;
    ~Close() { registry.CloseKey(); }
  } close{registry};
  if (!registry.OpenKey(path, true)) throw ERegistryException(u"Failed to create key " + path);
  write();
}

}  // namespace

String MyRegistry::ReadString(const String& Name, const String& Default) {
  return ReadOr(*registry_, keyPath_, true, Name, Default, [&] { return registry_->ReadString(Name); });
}

// Passes false where ReadString passes true, so asking for a number does not create a missing key.
int MyRegistry::ReadInteger(const String& Name, int Default) {
  return ReadOr(*registry_, keyPath_, false, Name, Default, [&] { return registry_->ReadInteger(Name); });
}

bool MyRegistry::ReadBool(const String& Name, bool Default) {
  return ReadOr(*registry_, keyPath_, false, Name, Default, [&] { return registry_->ReadBool(Name); });
}

void MyRegistry::WriteString(const String& Name, const String& Value) {
  WriteThrough(*registry_, keyPath_, [&] { registry_->WriteString(Name, Value); });
}

void MyRegistry::WriteInteger(const String& Name, int Value) {
  WriteThrough(*registry_, keyPath_, [&] { registry_->WriteInteger(Name, Value); });
}

void MyRegistry::WriteBool(const String& Name, bool Value) {
  WriteThrough(*registry_, keyPath_, [&] { registry_->WriteBool(Name, Value); });
}

String FolderItemDisplayName(IShellFolder* Folder, PCUITEMID_CHILD Item, bool ForParsing) {
  return ZorbUTILS::DisplayName(Folder, Item, ForParsing);
}

String GetFileVersionText(const String& FileName) {
  const String none = u"0.0.0.0";
  if (ZorbUTILS::FileExists(FileName) == 0) return none;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(FileName.c_str(), &handle);
  // A size of 0 means the file has no version data to read.
  if (size == 0) return none;
  // Must outlive text, which VerQueryValueW points into this block rather than at a copy.
  std::vector<BYTE> block(size);
  LPVOID text = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoW(FileName.c_str(), handle, size, block.data()) ||
      !VerQueryValueW(block.data(), u"StringFileInfo\\040904E4\\FileVersion", &text, &length)) {
    return none;
  }
  return String(static_cast<const char16_t*>(text));
}

String ReplacePlaceholders(const String& Text, const String& Value1, const String& Value2,
                           const String& Value3) {
  return ZorbUTILS::FormatString(Text, Value1, Value2, Value3);
}

String EscapeForUrl(const String& Text) { return ZorbUTILS::ConvertToInternetSafe(Text); }

void OpenUrlInBrowser(const String& Address) {
  const std::u16string_view address = Address;
  // substr shortens itself for a short or empty address, which then fails to match. Other schemes,
  // such as "file:", are dropped without an error.
  const bool web = EqualsNoCase(address.substr(0, 7), u"http://") ||
                   EqualsNoCase(address.substr(0, 8), u"https://");
  if (web) ShellExecuteW(nullptr, u"open", Address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Measures, allocates, then converts. The caller owns the result and frees it with SysFreeString;
// null means the allocation failed.
BSTR AnsiToBstr(const char* Text, int Length) {
  UINT codePage = CP_THREAD_ACP;
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  // CP_THREAD_ACP needs an NT system above major version 4. Elsewhere, or when the version is
  // unknown, the code page is looked up from the thread's locale.
  if (!GetVersionExA(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT ||
      version.dwMajorVersion <= 4) {
    WCHAR digits[7] = {};
    GetLocaleInfoW(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE, digits, 7);
    codePage = 0;
    // Builds the number digit by digit, "1251" going 1, 12, 125, 1251, and stops at the NUL. A
    // failed lookup leaves the zeroed buffer, so the result is 0 and GetACP decides.
    for (const WCHAR* digit = digits; *digit >= u'0' && *digit <= u'9'; ++digit) {
      codePage = codePage * 10 + (*digit - u'0');
    }
    if (codePage == 0) codePage = GetACP();
  }
  // A Length of -1 counts the closing NUL too, making it part of the BSTR's length. A count of 0
  // yields an empty BSTR, not null.
  const int wide = MultiByteToWideChar(codePage, 0, Text, Length, nullptr, 0);
  BSTR text = SysAllocStringLen(nullptr, static_cast<UINT>(wide));
  if (!text) return nullptr;
  MultiByteToWideChar(codePage, 0, Text, Length, text, wide);
  return text;
}
