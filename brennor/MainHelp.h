#pragma once
// The help and web pages the task window opens for the whole program. The help is HTML: the
// folder named by "HelpPath" holds the pages, a topic "::/a/b.htm" is the page a/b.htm in it,
// and the error pages lie beside the program, in resources/help/ZorbBrennorTS/brennor/. At most one viewer started here is open.

#include "platform/win/WinTypes.h"

// The topic of the panel's "Help" button, by panel kind.
String PanelHelpTopic(int PanelKind);

// Our settings under HKEY_LOCAL_MACHINE "SOFTWARE\Quenta": "SiteAddress", the maker's site that
// the program's web page is on (empty: "Our Site" opens nothing); and the audio converter that
// the audio CD panel's link names, under "SOFTWARE\Quenta\Sonvert": "PathToExe" and
// "ProductPage".
class TMainHelp {
 public:
  DWORD helpViewerProcessId = 0;
  // "&Publisher=..." of the maker's addresses, or empty.
  String publisherSuffix;

  // The help at the topic, or its start page when "HelpType" is 0 or the topic empty.
  void ShowHelpTopic(const String& Topic);
  // The page of an engine error code.
  void ShowErrorHelp(int Code);
  // The address, or for an empty one "IWeb" (default: the program's web page).
  void OpenWebPage(const String& Address);
  // The audio converter when it is installed, else its product page.
  void OpenConverterLink();

 private:
  void StartViewer(const String& Page);
};
