/*
 * Fills one list of named files from several sources and looks them up by name. A resource name
 * resolves to a path, the path to bytes, and the bytes are decoded in LoadFromBytes; only a skin
 * folder is read by another way. Both ends share the same rule: success clears the load error,
 * failure goes through Failed.
 */
#include "platform/skinpack/CompressedSkin.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/win/WinStrings.h"

// Drops whatever a broken load left in FFiles, and returns false so that callers can return it
// directly.
bool TspCompressedStoredSkin::Failed(const std::string& Error) {
  FFiles.clear();
  FLoadError = Utf8ToString(Error);
  return false;
}

bool TspCompressedStoredSkin::LoadFromBytes(const std::uint8_t* Data, std::size_t Size) {
  std::string error;
  if (!storedskin::Decode(Data, Size, FFiles, error)) return Failed(error);
  FLoadError.clear();
  return true;
}

bool TspCompressedStoredSkin::LoadFromCompressedFile(const String& Path) {
  std::vector<std::uint8_t> bytes;
  if (!storedskin::ReadWholeFile(StringToUtf8(Path), bytes)) return Failed("cannot read stored skin " + StringToUtf8(Path));
  return LoadFromBytes(bytes.data(), bytes.size());
}

bool TspCompressedStoredSkin::LoadFromResourceName(const String& ResName) {
  const String path = ResourceFile(ResName, kStoredSkinExtension);
  if (path.empty()) return Failed("no stored skin resource " + StringToUtf8(ResName));
  return LoadFromCompressedFile(path);
}

bool TspCompressedStoredSkin::LoadFromSkinFile(const String& IniPath) {
  std::string error;
  if (!storedskin::ReadSkinFolder(IniPath, FFiles, error)) return Failed(error);
  FLoadError.clear();
  return true;
}

void TspCompressedStoredSkin::SaveToCompressedFile(const String& Path) const {
  const std::vector<std::uint8_t> bytes = storedskin::Encode(FFiles);
  WriteFileReplacing(Path, bytes.data(), bytes.size());
}

// The pointer leads into FFiles and is good only until the next load. Names must match exactly,
// including case.
const storedskin::File* TspCompressedStoredSkin::FindFile(const String& Name) const {
  const std::string name = StringToUtf8(Name);
  for (const storedskin::File& file : FFiles)
    if (file.name == name) return &file;
  return nullptr;
}
