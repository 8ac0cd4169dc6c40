#include "platform/vcl/FileCtrl.h"

#include <vector>

#include "platform/vcl/Canvas.h"

String MinimizeName(const String& FileName, TCanvas* Canvas, int MaxLen) {
  if (Canvas->TextWidth(FileName) <= MaxLen) return FileName;
  const auto slash = FileName.find_last_of(u"/\\");
  if (slash == String::npos) return FileName;
  const char16_t separator = FileName[slash];
  const String name = FileName.substr(slash + 1);
  std::vector<String> folders;
  String part;
  for (size_t i = 0; i < slash; ++i) {
    if (FileName[i] == u'/' || FileName[i] == u'\\') {
      if (!part.empty()) folders.push_back(part);
      part.clear();
    } else {
      part += FileName[i];
    }
  }
  if (!part.empty()) folders.push_back(part);
  for (size_t first = 1; first <= folders.size(); ++first) {
    String shown = u"...";
    for (size_t i = first; i < folders.size(); ++i) shown += separator + folders[i];
    shown += separator + name;
    if (Canvas->TextWidth(shown) <= MaxLen) return shown;
  }
  return name;
}
