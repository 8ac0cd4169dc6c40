#pragma once
// What every unit of the main program includes: the maker's registry keys, MyRegistry, a shell
// item's name, the control colour schemes, a file's version text, "%1".."%3" replacement,
// escaping for addresses, opening an address in the user's browser and ANSI text as a COM string.

#include <memory>

#include "platform/com/Bstr.h"
#include "platform/shell/ShellInterfaces.h"
#include "platform/vcl/rtl/Registry.h"

// Under HKEY_LOCAL_MACHINE: "HelpPath", "PathToLicence".
inline const String MakerKey = u"Software\\Quenta\\";
// Under HKEY_LOCAL_MACHINE: settings the maker's programs share.
inline const String MakerCommonKey = u"Software\\Quenta\\Common\\";
// Under HKEY_LOCAL_MACHINE: "PathToExe" of the cover program.
inline const String FaltisKey = u"Software\\Quenta\\Faltis\\";
// Under HKEY_CURRENT_USER: the copy frame's settings and remembered paths.
inline const String CopyCDKey = u"SOFTWARE\\Quenta\\Brennor\\CopyCD\\";

class TCustomForm;

// Recolours the Kyt controls the form owns (matched by their exact class) by the scheme
// "gradient" or "absolutecolors1", in any case; other names change nothing. The number is unused.
void ApplyColorScheme(TCustomForm* Form, int SchemeNumber, const String& SchemeName);

// Values under one key; each call opens and closes it. A missing key or value reads as the
// default; a value of another type raises ERegistryException, as does a write whose key cannot
// be opened or created.
class MyRegistry {
 public:
  MyRegistry(const String& KeyPath, HKEY RootKey);
  ~MyRegistry();
  MyRegistry(const MyRegistry&) = delete;
  MyRegistry& operator=(const MyRegistry&) = delete;

  // Creates the missing key (then empty).
  String ReadString(const String& Name, const String& Default);
  int ReadInteger(const String& Name, int Default);
  bool ReadBool(const String& Name, bool Default);
  void WriteString(const String& Name, const String& Value);
  void WriteInteger(const String& Name, int Value);
  void WriteBool(const String& Name, bool Value);

 private:
  std::unique_ptr<TRegistry> registry_;
  String keyPath_;
};

// The item's name in Folder, its full path when ForParsing; empty when the folder refuses.
String FolderItemDisplayName(IShellFolder* Folder, PCUITEMID_CHILD Item, bool ForParsing);
// The "FileVersion" of the file's U.S. English (code page 1252) version block; "0.0.0.0" when
// there is none.
String GetFileVersionText(const String& FileName);
// "%1", then "%2", then "%3" replaced in the growing result.
String ReplacePlaceholders(const String& Text, const String& Value1, const String& Value2,
                           const String& Value3);
// Blanks as "%20", line feeds as "%0d%0a".
String EscapeForUrl(const String& Text);
// Opens an "http://" or "https://" address with the desktop's opener; any other address is
// not opened, and nothing is reported either way.
void OpenUrlInBrowser(const String& Address);
// `Length` bytes (-1: up to and including the terminator) in the thread's ANSI code page.
BSTR AnsiToBstr(const char* Text, int Length);
