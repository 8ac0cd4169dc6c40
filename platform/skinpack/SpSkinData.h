#pragma once
// The skin container: the pictures, colours and control data of one skin, loaded from a skin
// INI on disk or from a stored skin. Components and controls bound to it hear every change:
// BeforeChangeSkinData before a load or clear, ChangeSkinData after it. A bound component
// forgets the container when it is freed (FreeNotification).
//
// A skin INI holds "PICTURES" ("count", "0".."count-1": picture files beside the INI, PNG or
// BMP), "SKINCOLORS" (the colours below, decimal TColor), "SKINCONTROLS" ("count", then
// "0".."count-1" = "identifier:type") and one section per control object.

#include <functional>
#include <vector>

#include "platform/skinpack/Skindata.h"
#include "platform/vcl/rtl/Component.h"

class TBitmap;
class TCustomIniFile;
class TspCompressedStoredSkin;

struct TspSkinColors {
  TColor cBtnFace = 0xF0F0F0, cBtnText = 0, cWindow = 0xFFFFFF, cWindowText = 0, cHighLight = 0xD77800,
         cHighLightText = 0xFFFFFF, cBtnHighLight = 0xFFFFFF, cBtnShadow = 0xA0A0A0, c3DDkShadow = 0x696969;
  void LoadFromFile(TCustomIniFile* IniFile);
  void SaveToFile(TCustomIniFile* IniFile);
};

// What the container tells everything bound to it.
class TspSkinDataClient {
 public:
  virtual void BeforeChangeSkinData() {}
  virtual void ChangeSkinData() {}

 protected:
  ~TspSkinDataClient() = default;
};

class TspSkinData : public TComponent {
 public:
  explicit TspSkinData(TComponent* AOwner);
  ~TspSkinData() override;

  bool SkinnableForm() const { return FSkinnableForm; }
  void SetSkinnableForm(bool Value) { FSkinnableForm = Value; }
  // Stored only: the window manager's effects are not ours to switch.
  bool EnableSkinEffects() const { return FEnableSkinEffects; }
  void SetEnableSkinEffects(bool Value) { FEnableSkinEffects = Value; }
  int SkinIndex() const { return FSkinIndex; }
  void SetSkinIndex(int Value) { FSkinIndex = Value; }
  // Setting a stored skin loads it (an empty one clears the container).
  TspCompressedStoredSkin* CompressedStoredSkin() const { return FCompressedStoredSkin; }
  void SetCompressedStoredSkin(TspCompressedStoredSkin* Value);

  // No skin, or one still loading.
  bool Empty() const { return FLoading || (FCtrlList.empty() && FPictures.empty()); }
  const TspSkinColors& SkinColors() const { return FSkinColors; }
  // Index -> picture (32-bit, premultiplied alpha); a slot the skin leaves out is null.
  const std::vector<TBitmap*>& Pictures() const { return FPictures; }
  TBitmap* Picture(int Index) const;
  const std::vector<TspDataSkinControl*>& CtrlList() const { return FCtrlList; }

  // Both empty the container first; a failure leaves it empty and says why in LoadError.
  bool LoadFromFile(const String& FileName);
  bool LoadCompressedStoredSkin(TspCompressedStoredSkin* AStoredSkin);
  // Writes the pictures' names, the colours and the controls; a file-backed IniFile is then
  // saved through a temporary file and a rename.
  void SaveToCustomIniFile(TCustomIniFile* IniFile);
  void ClearAll();
  const String& LoadError() const { return FLoadError; }

  void ReadCtrls(TCustomIniFile* IniFile);
  void WriteCtrls(TCustomIniFile* IniFile);
  // "id:type" split at the first colon; without a colon both are empty.
  static void GetObjectTypeName(const String& S, String& AName, String& AType);
  // The first object whose identifier equals AName exactly, or -1.
  int GetControlIndex(const String& AName) const;

  void AddClient(TspSkinDataClient* Client);
  void RemoveClient(TspSkinDataClient* Client);
  // Moves Client (the component Self) from the skin data in Field to Value: it hears of Value's
  // changes and of its freeing.
  static void Bind(TComponent* Self, TspSkinDataClient* Client, TspSkinData*& Field, TspSkinData* Value);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  using PictureReader = std::function<bool(const String& Name, std::vector<std::uint8_t>& Bytes)>;
  bool Load(TCustomIniFile* IniFile, const PictureReader& ReadPicture);
  void FreeSkin();
  template <class F>
  void Notify(F f);

  bool FSkinnableForm = true;
  bool FEnableSkinEffects = true;
  int FSkinIndex = 0;
  bool FLoading = false;
  TspCompressedStoredSkin* FCompressedStoredSkin = nullptr;
  TspSkinColors FSkinColors;
  std::vector<TBitmap*> FPictures;
  std::vector<String> FPictureNames;
  std::vector<TspDataSkinControl*> FCtrlList;
  std::vector<TspSkinDataClient*> FClients;
  String FLoadError;
};

// A non-visual component that draws on the skin (a form shadow, a menu).
class TspSkinComponent : public TComponent, public TspSkinDataClient {
 public:
  explicit TspSkinComponent(TComponent* AOwner);
  ~TspSkinComponent() override;
  TspSkinData* SkinData() const { return FSkinData; }
  virtual void SetSkinData(TspSkinData* Value);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TspSkinData* FSkinData = nullptr;
};
