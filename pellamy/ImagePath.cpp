/*
 * Cuts a path into directory, name and extension, and finds a neighbouring file on disk from those
 * pieces and a new suffix. The directory keeps its trailing slash, so the pieces join without a
 * separator being added.
 */
#include "pellamy/ImagePath.h"

#include <optional>
#include <string>

PathPieces SplitImagePath(const String& path) {
  PathPieces pieces;
  const std::size_t slash = path.rfind(u'/');
  const std::size_t nameStart = slash == String::npos ? 0 : slash + 1;
  pieces.directory = path.substr(0, nameStart);
  const String fileName = path.substr(nameStart);
  const std::size_t dot = fileName.rfind(u'.');
  // With no dot, substr(0, npos) keeps the whole name; "a.b.img" gives "a.b" here and ".img"
  // below.
  pieces.name = fileName.substr(0, dot);
  if (dot != String::npos) pieces.extension = fileName.substr(dot);
  return pieces;
}

namespace {

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }

}  // namespace

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

String FindCompanionFile(const PathPieces& pieces, std::u16string_view suffix) {
  const String wanted = pieces.name + String(suffix);
  const String exact = pieces.drive + pieces.directory + wanted;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pieces.drive + pieces.directory + u"*", &found);
  if (search == INVALID_HANDLE_VALUE) return exact;
  std::optional<std::string> best;
  do {
    // An exact match beats a folded candidate found earlier: clearing best makes the return fall
    // back to exact.
    if (wanted == found.cFileName) {
      best.reset();
      break;
    }
    if (!EqualsIgnoringAsciiCase(found.cFileName, wanted)) continue;
    std::string candidate = StringToUtf8(found.cFileName);
    // Keeping the smallest UTF-8 name makes the choice independent of the order in which the
    // directory lists its entries.
    if (!best || candidate < *best) best = std::move(candidate);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return best ? pieces.drive + pieces.directory + Utf8ToString(*best) : exact;
}
