#pragma once
// A skin kept as one stream (see StoredSkinFormat.h), as a form's data module holds it: the INI
// named by FileName and its pictures. It loads from a resource file beside the program:
// resources/<name>.zsk, the main skin "Main" (resources/skins/Main/), built by tools/spskin.

#include <vector>

#include "platform/skinpack/StoredSkinFormat.h"
#include "platform/vcl/rtl/Component.h"

constexpr char16_t kStoredSkinExtension[] = u"zsk";
constexpr char16_t kMainSkinResource[] = u"Main";
constexpr char16_t kStoredSkinIniName[] = u"skin.ini";

class TspCompressedStoredSkin : public TComponent {
 public:
  explicit TspCompressedStoredSkin(TComponent* AOwner) : TComponent(AOwner) {}

  // The INI inside the stream ("skin.ini").
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }

  // Each load replaces the contents; a failed one leaves the skin empty and says why in
  // LoadError.
  bool LoadFromCompressedFile(const String& Path);
  bool LoadFromResourceName(const String& ResName);
  bool LoadFromSkinFile(const String& IniPath);
  bool LoadFromBytes(const std::uint8_t* Data, std::size_t Size);
  // Through a temporary file and a rename; raises EFCreateError or EWriteError and keeps the
  // old file when that fails.
  void SaveToCompressedFile(const String& Path) const;

  bool Empty() const { return FFiles.empty(); }
  const std::vector<storedskin::File>& Files() const { return FFiles; }
  const storedskin::File* FindFile(const String& Name) const;
  const String& LoadError() const { return FLoadError; }

 private:
  bool Failed(const std::string& Error);
  String FFileName = kStoredSkinIniName;
  std::vector<storedskin::File> FFiles;
  String FLoadError;
};
