/*
 * Builds support mail links, shows fatal errors and opens help pages, taking the support address
 * and help settings from one machine-wide registry key. A fatal error runs in a fixed order:
 * message box, then a mail draft opened through the shell, then process exit. Text that varies
 * passes through Escape on its way into the link, while the fixed parts are written already
 * encoded.
 */
#include <cstdlib>
#include <cstring>

#include "faltis/General.h"
#include "faltis/Myutils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/FileNames.h"
#include "platform/win/Modules.h"
#include "platform/win/Processes.h"
#include "platform/win/Registry.h"
#include "platform/win/WinStrings.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbhelp.h"
#include "shared/Zorbregistry.h"

namespace {

const String kQuentaKey = u"SOFTWARE\\Quenta\\";

// Percent-encoded UTF-8: what is left unencoded can neither end a field nor start a header.
String Escape(const String& Text, const char* Kept) {
  // Works on UTF-8 bytes, so one character may give several escapes: "é" is C3 A9 and becomes
  // "%C3%A9". The bytes must be unsigned, or the shift below would index kHex with a negative
  // number.
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (const unsigned char c : StringToUtf8(Text)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // strchr also finds the terminating zero of Kept, so without the test for 0 a zero byte would
    // pass unencoded.
    if (plain || (c != 0 && std::strchr(Kept, c))) {
      escaped += char(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  return Utf8ToString(escaped);
}

constexpr char kUnreserved[] = "-._~*";
constexpr char kAddress[] = "-._~*@";  // the address keeps its "@"

String ProgramFile() {
  // A failed call returns length 0 and so gives an empty path.
  WCHAR path[4096] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
  return String(path, length);
}

}  // namespace

String SupportAddress() {
  return ZorbRegistry(HKEY_LOCAL_MACHINE, kQuentaKey).ReadString(u"ESupport", Utf8ToString(ZORB_SUPPORT_ADDRESS));
}

String BuildSupportMailTo(int Kind, const String& Body) {
  // Kind 0 gives "error-Quenta-user-ZorbFaltis " and the file version; other values start with
  // "question-".
  const String subject = String(Kind == 0 ? u"error-" : u"question-") + u"Quenta-" + u"user-ZorbFaltis " +
                         Myutils::GetFileVersionString(ProgramFile());
  // Already percent-encoded, so it must not go through Escape, which would turn "%20" into
  // "%2520".
  const String notice =
      u"Please%20do%20not%20change%20the%20subject%20of%20your%20e-mail,%20as%20it%20was%20generated%20"
      u"automatically%20to%20help%20our%20support%20staff%20categorize%20your%20letter%20according%20to%20the%20"
      u"subject%20used%20in%20order%20to%20answer%20it%20as%20soon%20as%20possible.%0a%0a";
  return u"mailto:" + Escape(u"Quenta Support", kUnreserved) + u"%3C" + Escape(SupportAddress(), kAddress) + u"%3E" +
         u"?Subject=" + Escape(subject, kUnreserved) + u"&Body=" + notice + Escape(Body, kUnreserved);
}

void ShowFatalError(const String& Message) {
  MessageDlg(u"The integration of the program structure is corrupted. Try reinstalling Zorb Faltis. If after "
             u"re-installation the problem remains, please contact our support team at " +
                 SupportAddress(),
             mtError, {mbOK}, 0);
  const String link = BuildSupportMailTo(0, u"Error description:\"" + Message + u"\"");
  ShellExecuteW(nullptr, u"open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void ReportFatalError(const String& Message) {
  ShowFatalError(Message);
  // _Exit runs no atexit handlers and no destructors of globals, so cleanup placed there does not
  // happen on this path.
  std::_Exit(1);
}

void ShowHelpTopic(const String& Topic) {
  ZorbRegistry registry(HKEY_LOCAL_MACHINE, kQuentaKey);
  // -1 stands for a missing value; without a type or a path no help opens.
  const int type = registry.ReadInteger(u"HelpType", -1);
  if (type == -1) return;
  const String path = registry.ReadString(u"HelpPath", u"");
  if (path.empty()) return;
  ZorbHelp::Initialize(path, ZorbHelp::htTopics);
  // With type 1 the first two characters of the topic are replaced: "xx/pen.htm" opens
  // "/Faltis/pen.htm". Other types, and topics of two characters or fewer, open the index.
  ZorbHelp::Show(type == 1 && Topic.size() > 2 ? u"/Faltis" + Topic.substr(2) : String(u"/index.htm"));
}

void ShutdownGeneral() {
  ZorbHelp::Deinitialize();
  FreeClearCaseCorners();
}
