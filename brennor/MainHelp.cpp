/*
 * Opens help pages, web pages and the converter program for the rest of the program. Topics and
 * error codes are turned into page paths, which all go through StartViewer. That method remembers
 * the process it started in helpViewerProcessId and ends it before opening the next page, so help
 * windows do not pile up. Web addresses and the converter take another way and leave that process
 * alone. Most locations come from the registry, and a missing value leads to a fallback or to
 * nothing being opened.
 */
#include "brennor/MainHelp.h"

#include <cstdlib>

#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Modules.h"
#include "platform/win/ShellExecuteEx.h"
#include "platform/win/WinStrings.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbheader.h"
#include "shared/Zorbshell.h"

namespace {

const String kConverterKey = u"SOFTWARE\\Quenta\\Sonvert";

// The files beside the program ($ZORB_RESOURCE_DIR when set, as for the pictures).
String ResourceFolder() {
  // A variable that is set but empty counts as not set.
  if (const char* folder = std::getenv("ZORB_RESOURCE_DIR"); folder && *folder)
    return Utf8ToString(folder) + u"/";
  char16_t path[1024] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, 1024);
  return ExtractFilePath(String(path, length)) + u"resources/";
}

// "::/a/b.htm" is the page a/b.htm below the help folder.
String TopicPage(const String& HelpPath, const String& Topic) {
  // "::/" is three characters long; a topic without it is used unchanged.
  const String page = Topic.starts_with(u"::/") ? Topic.substr(3) : Topic;
  return HelpPath + u"/" + page;
}

String SiteAddress() {
  return MyRegistry(u"SOFTWARE\\Quenta", HKEY_LOCAL_MACHINE).ReadString(u"SiteAddress", u"");
}

}  // namespace

// The kinds 2, 3 and 4 share one page, and an unknown kind gets the page on the program's
// interface.
String PanelHelpTopic(int PanelKind) {
  switch (PanelKind) {
    case 0:
      return u"::/Velmar/CopyDVD/overview.htm";
    case 1:
      return u"::/Velmar/CopyCD/overview.htm";
    case 2:
    case 3:
    case 4:
      return u"::/Velmar/Working/overview.htm";
    default:
      return u"::/Velmar/ProgramInterface/main.htm";
  }
}

// Without a HelpPath nothing opens and a viewer already showing stays. HelpType 0 or an empty
// topic leads to the index page.
void TMainHelp::ShowHelpTopic(const String& Topic) {
  MyRegistry settings(u"SOFTWARE\\Quenta", HKEY_LOCAL_MACHINE);
  const String helpPath = settings.ReadString(u"HelpPath", u"");
  const int helpType = settings.ReadInteger(u"HelpType", 0);
  if (helpPath.empty()) return;
  StartViewer(helpType != 0 && !Topic.empty() ? TopicPage(helpPath, Topic)
                                              : helpPath + u"/index.htm");
}

// The code is part of the file name: 3855 opens e3855.htm.
void TMainHelp::ShowErrorHelp(int Code) {
  StartViewer(ResourceFolder() + u"help/ZorbBrennorTS/brennor/e" + IntToStr(Code) + u".htm");
}

void TMainHelp::StartViewer(const String& Page) {
  if (helpViewerProcessId != 0) {
    // Only a child of ours that still runs opens, never a process that took over its id.
    if (HANDLE viewer = OpenProcess(PROCESS_TERMINATE, FALSE, helpViewerProcessId)) {
      TerminateProcess(viewer, 0);
      CloseHandle(viewer);
    }
    // Reset before the start, so a start that fails leaves no old ID behind.
    helpViewerProcessId = 0;
  }
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // Without this flag the call hands back no process handle, and the viewer could not be ended
  // later.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = u"open";
  info.lpFile = Page.c_str();
  info.nShow = SW_SHOWNORMAL;
  // A successful call may still give no process, for instance when a running program takes the
  // page. The ID then stays 0.
  if (!ShellExecuteExW(&info) || !info.hProcess) return;
  helpViewerProcessId = GetProcessId(info.hProcess);
  CloseHandle(info.hProcess);
}

// An empty Address falls back to the IWeb value, and if that is missing to an address built from
// SiteAddress.
void TMainHelp::OpenWebPage(const String& Address) {
  String address = Address;
  if (address.empty()) {
    const String site = SiteAddress();
    const String programPage =
        site.empty() ? String() : site + u"?Type=App&ProgID=8&URL=Main" + publisherSuffix;
    address = MyRegistry(u"SOFTWARE\\Quenta\\Brennor", HKEY_LOCAL_MACHINE)
                  .ReadString(u"IWeb", programPage);
  }
  OpenUrlInBrowser(address);
}

void TMainHelp::OpenConverterLink() {
  MyRegistry converter(kConverterKey, HKEY_LOCAL_MACHINE);
  const String program = converter.ReadString(u"PathToExe", u"");
  // An installed converter is started in its own folder. Otherwise its product page is opened, and
  // with neither value nothing happens.
  if (!program.empty() && ZorbUTILS::FileExists(program) == 1) {
    ShellExecuteW(nullptr, u"open", program.c_str(), nullptr, ExtractFilePath(program).c_str(),
                  SW_SHOWNORMAL);
    return;
  }
  const String page = converter.ReadString(u"ProductPage", u"");
  if (!page.empty())
    OpenUrlInBrowser(page + u"?Type=App&ProgID=8&URL=ZorbSonvert" + publisherSuffix);
}
