/*
 * Decides from a name alone whether a file counts as audio, and cuts out its extension; the disk
 * is not touched. Both work on lower-cased ASCII letters.
 */
#include "brennor/AudioFiles.h"

#include "platform/vcl/rtl/FileNameParts.h"

namespace {

bool EndsWith(const String& Text, std::u16string_view Tail) {
  // The size test comes first, or the subtraction would wrap around for a short text.
  return Text.size() >= Tail.size() &&
         Text.compare(Text.size() - Tail.size(), Tail.size(), Tail) == 0;
}

String Lower(String Text) {
  for (char16_t& c : Text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return Text;
}

}  // namespace

bool IsAudioFileName(const String& Path, bool WmaAvailable, bool& WmaSkipped) {
  const String path = Lower(Path);
  // "a.mp3" has the least length accepted; "a.au" is refused here.
  if (path.size() < 5) return false;
  for (std::u16string_view tail : {u".mp4", u".mp3", u".mp2", u".mp1", u".mpc", u".mp+"})
    if (EndsWith(path, tail)) return true;
  if (EndsWith(path, u".wma")) {
    if (WmaAvailable) return true;
    // The name then fails the remaining tests, so the result is false.
    WmaSkipped = true;
  }
  for (std::u16string_view tail : {u".aac", u".m4a", u".ac3", u".amr", u".awb", u".wav", u".ogg",
                                   u".au", u".aiff", u".aifc", u".3gp", u".3g2"})
    if (EndsWith(path, tail)) return true;
  const String name = ExtractFileName(path);
  const auto dot = name.rfind(u'.');
  return dot != String::npos && name.substr(dot) == u".aif";
}

String LowerExtensionOf(const String& Path) {
  // Cutting the folders off first keeps a point in a folder name from counting.
  const String name = ExtractFileName(Path);
  const auto dot = name.rfind(u'.');
  return dot == String::npos ? String() : Lower(name.substr(dot));
}
