#include "kyt/base/FileDialogNames.h"

namespace {

// Absolute when Path starts with "/"; runs of "/" and "." segments go, ".." takes the segment
// before it (none at the root or at the start of a relative path). A path naming a folder (its
// end a "/", "." or "..") keeps a closing "/" so that no extension is given to it.
String Resolved(const String& Path) {
  const bool absolute = !Path.empty() && Path.front() == u'/';
  std::vector<String> segments;
  bool folder = false;
  for (size_t start = 0; start <= Path.size();) {
    size_t end = Path.find(u'/', start);
    if (end == String::npos) end = Path.size();
    const String segment = Path.substr(start, end - start);
    const bool last = end == Path.size();
    if (segment == u"..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != u".") {
      segments.push_back(segment);
    }
    if (last) folder = segment.empty() || segment == u"." || segment == u"..";
    start = end + 1;
  }
  String result = absolute ? u"/" : u"";
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) result += u'/';
    result += segments[i];
  }
  if (folder && !segments.empty()) result += u'/';
  return result;
}

String Joined(const String& Folder, const String& Name) {
  if (!Name.empty() && Name.front() == u'/') return Resolved(Name);
  if (Folder.empty()) return Resolved(Name);
  // The shown folder is always an absolute path.
  String path = Folder.front() == u'/' ? Folder : u"/" + Folder;
  if (path.back() != u'/') path += u'/';
  return Resolved(path + Name);
}

bool HasExtension(const String& Path) {
  const size_t slash = Path.rfind(u'/');
  const size_t dot = Path.rfind(u'.');
  return dot != String::npos && (slash == String::npos || dot > slash);
}

bool NamesAFile(const String& Path) { return !Path.empty() && Path.back() != u'/'; }

}  // namespace

std::vector<String> ResolveNames(const String& Folder, const String& Typed,
                                 const String& DefaultExt) {
  std::vector<String> names;
  size_t open = String::npos;
  for (size_t i = 0; i < Typed.size(); ++i) {
    if (Typed[i] != u'"') continue;
    if (open == String::npos) {
      open = i + 1;
    } else {
      names.push_back(Joined(Folder, Typed.substr(open, i - open)));
      open = String::npos;
    }
  }
  if (names.empty()) names.push_back(Joined(Folder, Typed));
  if (!DefaultExt.empty())
    for (String& name : names)
      if (NamesAFile(name) && !HasExtension(name)) name += DefaultExt;
  return names;
}

bool HasNameText(const String& Text) {
  for (char16_t c : Text)
    if (c != u' ' && c != u'/' && c != u'\\') return true;
  return false;
}
