/*
 * Builds and checks cache paths as text, and goes to the disk only to ask whether a name is taken
 * and to delete. Paths become UTF-8 at that point, so the text helpers work on names that need not
 * exist. FreeCacheTarget only finds a free name and does not reserve it, so the caller has to
 * create the file before asking again.
 */
#include "cantel/SourceCache.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace cantel {

namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

std::filesystem::path NativePath(const String& path) {
  return std::filesystem::path(StringToUtf8(path));
}

bool Exists(const String& path) {
  std::error_code error;
  // The link itself is examined, so a dangling link still counts as taken. A status that fails for
  // a reason other than a missing file also counts as existing.
  return std::filesystem::symlink_status(NativePath(path), error).type() !=
         std::filesystem::file_type::not_found;
}

String Decimal(int value) {
  const std::string digits = std::to_string(value);
  return String(digits.begin(), digits.end());
}

// Separators collapsed to one "/", none at the end.
String Normalised(const String& path) {
  String result;
  for (char16_t c : path) {
    if (IsSeparator(c)) {
      if (!result.empty() && result.back() == u'/') continue;
      c = u'/';
    }
    result.push_back(c);
  }
  while (result.size() > 1 && result.back() == u'/') result.pop_back();
  return result;
}

}  // namespace

String FileNameOfPath(const String& path) {
  std::size_t end = path.size();
  while (end > 0 && IsSeparator(path[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && !IsSeparator(path[begin - 1])) --begin;
  if (begin == 0 && end == path.size()) return path;
  return path.substr(begin, end - begin);
}

bool IsCacheableName(const String& name) { return !name.empty() && name != u"." && name != u".."; }

String FreeCacheTarget(const String& folder, const String& name) {
  const String first = folder + u"/" + name;
  if (!Exists(first)) return first;
  const std::size_t dot = name.rfind(u'.');
  // A dot at position 0 starts a name, not an extension: ".wav" becomes ".wav (2)", while
  // "a.b.wav" becomes "a.b (2).wav".
  const bool hasExtension = dot != String::npos && dot > 0;
  const String stem = hasExtension ? name.substr(0, dot) : name;
  const String extension = hasExtension ? name.substr(dot) : String();
  for (int n = 2;; ++n) {
    const String candidate = folder + u"/" + stem + u" (" + Decimal(n) + u")" + extension;
    if (!Exists(candidate)) return candidate;
  }
}

bool IsInsideFolder(const String& path, const String& folder) {
  const String inner = Normalised(path);
  const String outer = Normalised(folder) + u"/";
  // The "/" at the end of outer keeps "/tmp/cache2" from counting as inside "/tmp/cache", and the
  // size test leaves out the folder itself.
  return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0;
}

void DeletePathRecursive(const String& path) {
  std::error_code error;
  const std::filesystem::path native = NativePath(path);
  // The contents go first because remove takes only an empty folder. A link to a folder is not of
  // type directory here, so it skips the loop and is removed as a link.
  if (std::filesystem::symlink_status(native, error).type() == std::filesystem::file_type::directory) {
    for (const auto& entry : std::filesystem::directory_iterator(native, error))
      DeletePathRecursive(Utf8ToString(entry.path().string()));
  }
  std::filesystem::remove(native, error);
}

}  // namespace cantel
