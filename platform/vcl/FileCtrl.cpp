#include "platform/vcl/FileCtrl.h"

#include <vector>

#include "platform/vcl/Canvas.h"

String MinimizeName(const String& FileName, TCanvas* Canvas, int MaxLen) {
  if (Canvas->TextWidth(FileName) <= MaxLen) return FileName;
  const auto first = FileName.find_first_of(u"/\\");
  const auto slash = FileName.find_last_of(u"/\\");
  if (slash == String::npos) return FileName;
  const char16_t separator = FileName[slash];
  const String name = FileName.substr(slash + 1);
  // What stands before the first separator stays, as a drive does: the words that lead a status
  // line ("Reading /home/...") keep the line readable. Only folders give way.
  const String kept = first == 0 ? String() : FileName.substr(0, first + 1);
  std::vector<String> folders;
  String part;
  for (size_t i = kept.empty() ? 0 : first + 1; i < slash; ++i) {
    if (FileName[i] == u'/' || FileName[i] == u'\\') {
      if (!part.empty()) folders.push_back(part);
      part.clear();
    } else {
      part += FileName[i];
    }
  }
  if (!part.empty()) folders.push_back(part);
  for (size_t drop = 1; drop <= folders.size(); ++drop) {
    String shown = kept + u"...";
    for (size_t i = drop; i < folders.size(); ++i) shown += separator + folders[i];
    shown += separator + name;
    if (Canvas->TextWidth(shown) <= MaxLen) return shown;
  }
  return name;
}
