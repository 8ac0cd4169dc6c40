/*
 * Loads a skin into memory, owns its pictures and control objects, tells bound clients when they
 * are replaced, and writes the skin back to an INI. Loading from disk and from a stored skin
 * differ only in where the INI text and picture bytes come from; both end in Load, which empties
 * the container, decodes the pictures and then reads colours and controls. Clients hear
 * BeforeChangeSkinData while the old objects still exist and ChangeSkinData once the new state is
 * in place, so pointers taken from the container must be dropped in the first and fetched again in
 * the second.
 */
#include "platform/skinpack/SpSkinData.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/skinpack/CompressedSkin.h"
#include "platform/skinpack/SkinIni.h"
#include "platform/skinpack/SkinTypes.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/rtl/BmpCodec.h"
#include "platform/vcl/rtl/IniFiles.h"
#include "platform/vcl/rtl/PngCodec.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

namespace {

constexpr char16_t kPictures[] = u"PICTURES";
constexpr char16_t kColors[] = u"SKINCOLORS";
constexpr char16_t kControls[] = u"SKINCONTROLS";

// A PNG keeps its alpha (premultiplied, as alpha blending wants it); a BMP is opaque.
TBitmap* DecodePicture(const std::vector<std::uint8_t>& bytes) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  // Fewer than four bytes cannot match, so the size test also guards the memcmp; whatever is not a
  // PNG goes to the BMP decoder.
  const bool isPng = bytes.size() >= 4 && std::memcmp(bytes.data(), kPng, 4) == 0;
  auto pixels = isPng ? png::Decode(bytes.data(), bytes.size()) : bmp::Decode(bytes.data(), bytes.size());
  // Load turns this null into its error text. Otherwise the caller owns the new bitmap.
  if (!pixels || pixels->width <= 0 || pixels->height <= 0) return nullptr;
  auto* bitmap = new TBitmap;
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(pixels->width, pixels->height);
  for (int y = 0; y < pixels->height; ++y) {
    auto* row = static_cast<std::uint32_t*>(bitmap->ScanLine(y));
    for (int x = 0; x < pixels->width; ++x) {
      std::uint32_t word = pixels->words[static_cast<size_t>(y) * pixels->width + x];
      const std::uint32_t a = isPng ? word >> 24 : 255;
      // Adding 127 rounds the division by 255: a channel of 255 at alpha 128 gives 32767 / 255 =
      // 128. Alpha 255 leaves a channel unchanged, and alpha 0 turns it to 0.
      auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (scale((word >> 16) & 0xFF) << 16) | (scale((word >> 8) & 0xFF) << 8) | scale(word & 0xFF);
    }
  }
  return bitmap;
}

}  // namespace

void TspSkinColors::LoadFromFile(TCustomIniFile* IniFile) {
  // A fresh object supplies the fallbacks, so a key the INI lacks gets the built-in colour and not
  // the one left from an earlier skin.
  const TspSkinColors defaults;
  cBtnFace = IniFile->ReadInteger(kColors, u"cBtnFace", defaults.cBtnFace);
  cBtnText = IniFile->ReadInteger(kColors, u"cBtnText", defaults.cBtnText);
  cWindow = IniFile->ReadInteger(kColors, u"cWindow", defaults.cWindow);
  cWindowText = IniFile->ReadInteger(kColors, u"cWindowText", defaults.cWindowText);
  cHighLight = IniFile->ReadInteger(kColors, u"cHighLight", defaults.cHighLight);
  cHighLightText = IniFile->ReadInteger(kColors, u"cHighLightText", defaults.cHighLightText);
  cBtnHighLight = IniFile->ReadInteger(kColors, u"cBtnHighLight", defaults.cBtnHighLight);
  cBtnShadow = IniFile->ReadInteger(kColors, u"cBtnShadow", defaults.cBtnShadow);
  c3DDkShadow = IniFile->ReadInteger(kColors, u"c3DDkShadow", defaults.c3DDkShadow);
}

void TspSkinColors::SaveToFile(TCustomIniFile* IniFile) {
  // Erasing first drops keys of the section that are not written below.
  IniFile->EraseSection(kColors);
  IniFile->WriteInteger(kColors, u"cBtnFace", cBtnFace);
  IniFile->WriteInteger(kColors, u"cBtnText", cBtnText);
  IniFile->WriteInteger(kColors, u"cWindow", cWindow);
  IniFile->WriteInteger(kColors, u"cWindowText", cWindowText);
  IniFile->WriteInteger(kColors, u"cHighLight", cHighLight);
  IniFile->WriteInteger(kColors, u"cHighLightText", cHighLightText);
  IniFile->WriteInteger(kColors, u"cBtnHighLight", cBtnHighLight);
  IniFile->WriteInteger(kColors, u"cBtnShadow", cBtnShadow);
  IniFile->WriteInteger(kColors, u"c3DDkShadow", c3DDkShadow);
}

TspSkinData::TspSkinData(TComponent* AOwner) : TComponent(AOwner) {}

TspSkinData::~TspSkinData() {
  Destroying();
  // FreeSkin, unlike ClearAll, calls no client while the container is going away.
  FreeSkin();
}

// Walks a copy of the list, because a callback may change FClients, and looks each client up in
// the live list before the call. If A's callback removes B, B is still in the copy but is skipped;
// a client added during the round waits for the next one.
template <class F>
void TspSkinData::Notify(F f) {
  // A client may unbind itself while it is told.
  const std::vector<TspSkinDataClient*> clients = FClients;
  for (TspSkinDataClient* client : clients)
    if (std::find(FClients.begin(), FClients.end(), client) != FClients.end()) f(client);
}

void TspSkinData::AddClient(TspSkinDataClient* Client) {
  // Binding twice must not make a client hear each change twice.
  if (std::find(FClients.begin(), FClients.end(), Client) == FClients.end()) FClients.push_back(Client);
}

void TspSkinData::RemoveClient(TspSkinDataClient* Client) { std::erase(FClients, Client); }

void TspSkinData::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Only the pointer goes; the loaded skin stays usable, since its pictures were decoded into
  // bitmaps of its own.
  if (Operation == opRemove && AComponent == FCompressedStoredSkin) FCompressedStoredSkin = nullptr;
}

// Assigning the same stored skin again reloads it. The result of the load is not returned here, so
// a failure shows only in LoadError.
void TspSkinData::SetCompressedStoredSkin(TspCompressedStoredSkin* Value) {
  if (FCompressedStoredSkin) FCompressedStoredSkin->RemoveFreeNotification(this);
  FCompressedStoredSkin = Value;
  if (Value) {
    Value->FreeNotification(this);
    LoadCompressedStoredSkin(Value);
  } else {
    ClearAll();
  }
}

TBitmap* TspSkinData::Picture(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FPictures.size()) ? FPictures[Index] : nullptr;
}

// Deletes what the container owns and resets the colours, but tells no one and leaves FLoadError
// alone. Callers send BeforeChangeSkinData first, because pointers from Picture and CtrlList
// dangle afterwards.
void TspSkinData::FreeSkin() {
  for (TspDataSkinControl* data : FCtrlList) delete data;
  FCtrlList.clear();
  for (TBitmap* picture : FPictures) delete picture;
  FPictures.clear();
  FPictureNames.clear();
  FSkinColors = TspSkinColors();
}

void TspSkinData::ClearAll() {
  Notify([](TspSkinDataClient* c) { c->BeforeChangeSkinData(); });
  FreeSkin();
  FLoadError.clear();
  Notify([](TspSkinDataClient* c) { c->ChangeSkinData(); });
}

bool TspSkinData::Load(TCustomIniFile* IniFile, const PictureReader& ReadPicture) {
  Notify([](TspSkinDataClient* c) { c->BeforeChangeSkinData(); });
  FreeSkin();
  // Makes Empty true and GetControlIndex return -1 until the load is over, so no one takes a
  // half-read skin for a finished one.
  FLoading = true;
  FLoadError.clear();
  for (int i : NumberedKeys(IniFile, kPictures, IniFile->ReadInteger(kPictures, u"count", 0))) {
    const String name = IniFile->ReadString(kPictures, IntToStr(i), String());
    std::vector<std::uint8_t> bytes;
    TBitmap* picture = ReadPicture(name, bytes) ? DecodePicture(bytes) : nullptr;
    if (picture == nullptr) {
      FLoadError = u"skin picture " + IntToStr(i) + u" (" + name + u") is missing or not a PNG or BMP picture";
      break;
    }
    // The slot number is the key, so keys 0 and 3 give a length of 4 with null in slots 1 and 2.
    // Keys must arrive in ascending order, as resizing to a smaller length would cut off filled
    // slots.
    FPictures.resize(i + 1, nullptr);
    FPictureNames.resize(i + 1);
    FPictures[i] = picture;
    FPictureNames[i] = name;
  }
  if (FLoadError.empty()) {
    FSkinColors.LoadFromFile(IniFile);
    ReadCtrls(IniFile);
  } else {
    // One bad picture rejects the whole skin, so the pictures decoded before it are freed too.
    FreeSkin();
  }
  // Must come before the notification; otherwise clients would still find the container empty when
  // they fetch the new skin.
  FLoading = false;
  Notify([](TspSkinDataClient* c) { c->ChangeSkinData(); });
  return FLoadError.empty();
}

bool TspSkinData::LoadFromFile(const String& FileName) {
  const std::filesystem::path ini(StringToUtf8(FileName));
  if (!std::filesystem::is_regular_file(ini)) {
    // A missing file still replaces the old skin with nothing, so clients get the same pair of
    // calls as for a real load.
    Notify([](TspSkinDataClient* c) { c->BeforeChangeSkinData(); });
    FreeSkin();
    FLoadError = u"no skin file " + FileName;
    Notify([](TspSkinDataClient* c) { c->ChangeSkinData(); });
    return false;
  }
  TMemIniFile file(FileName);
  return Load(&file, [&](const String& name, std::vector<std::uint8_t>& bytes) {
    const std::string relative = StringToUtf8(name);
    // The name is checked before it is joined to the INI's folder. A name that is refused counts
    // as an unreadable picture and ends the load.
    return storedskin::IsSafeName(relative) && storedskin::ReadWholeFile((ini.parent_path() / relative).string(), bytes);
  });
}

bool TspSkinData::LoadCompressedStoredSkin(TspCompressedStoredSkin* AStoredSkin) {
  // The INI is the entry stored under the skin's own FileName; FCompressedStoredSkin is not
  // touched here.
  const storedskin::File* iniFile = AStoredSkin ? AStoredSkin->FindFile(AStoredSkin->FileName()) : nullptr;
  if (iniFile == nullptr) {
    Notify([](TspSkinDataClient* c) { c->BeforeChangeSkinData(); });
    FreeSkin();
    // The null test comes first because the other two cases use the pointer.
    FLoadError = AStoredSkin == nullptr         ? String(u"no stored skin")
                 : !AStoredSkin->LoadError().empty() ? AStoredSkin->LoadError()
                                                    : u"the stored skin holds no " + AStoredSkin->FileName();
    Notify([](TspSkinDataClient* c) { c->ChangeSkinData(); });
    return false;
  }
  TStringList lines;
  // The stored bytes are taken as UTF-8 and parsed from memory; picture names are then looked up
  // in the same stored skin, not on disk.
  lines.SetText(Utf8ToString(std::string_view(reinterpret_cast<const char*>(iniFile->bytes.data()), iniFile->bytes.size())));
  TMemIniFile ini{String()};
  ini.SetStrings(&lines);
  return Load(&ini, [&](const String& name, std::vector<std::uint8_t>& bytes) {
    const storedskin::File* file = AStoredSkin->FindFile(name);
    if (file) bytes = file->bytes;
    return file != nullptr;
  });
}

void TspSkinData::SaveToCustomIniFile(TCustomIniFile* IniFile) {
  IniFile->EraseSection(kPictures);
  // The count covers null slots too: pictures in 0 and 3 write a count of 4 but only the keys 0
  // and 3, so each picture keeps its index on reloading.
  IniFile->WriteInteger(kPictures, u"count", static_cast<int>(FPictures.size()));
  for (size_t i = 0; i < FPictureNames.size(); ++i)
    if (FPictures[i]) IniFile->WriteString(kPictures, IntToStr(static_cast<long long>(i)), FPictureNames[i]);
  FSkinColors.SaveToFile(IniFile);
  WriteCtrls(IniFile);
  if (!IniFile->FileName().empty()) IniFile->UpdateFile();
}

void TspSkinData::GetObjectTypeName(const String& S, String& AName, String& AType) {
  // With "a:b:c" the name is "a" and the type "b:c". S must not be the same string as AName, which
  // is overwritten before the type is cut from S.
  const size_t colon = S.find(u':');
  AName = colon == String::npos ? String() : S.substr(0, colon);
  AType = colon == String::npos ? String() : S.substr(colon + 1);
}

// Appends to FCtrlList without clearing it; Load has emptied it beforehand.
void TspSkinData::ReadCtrls(TCustomIniFile* IniFile) {
  const TspSkinDataTypes& types = SkinDataTypes();
  for (int i : NumberedKeys(IniFile, kControls, IniFile->ReadInteger(kControls, u"count", 0))) {
    String name, type;
    GetObjectTypeName(IniFile->ReadString(kControls, IntToStr(i), String()), name, type);
    const TspSkinDataType* entry = types.Find(type);
    // An unknown type is skipped without an error, so later objects move up: if key 1 of 0 to 2 is
    // unknown, key 2 lands at index 1. WriteCtrls numbers by list position and so writes 0 and 1.
    if (entry == nullptr) continue;
    TspDataSkinControl* data = entry->Create(name);
    FCtrlList.push_back(data);
    data->LoadFromFile(IniFile);
  }
}

void TspSkinData::WriteCtrls(TCustomIniFile* IniFile) {
  const TspSkinDataTypes& types = SkinDataTypes();
  IniFile->EraseSection(kControls);
  IniFile->WriteInteger(kControls, u"count", static_cast<int>(FCtrlList.size()));
  for (size_t i = 0; i < FCtrlList.size(); ++i) {
    TspDataSkinControl* data = FCtrlList[i];
    IniFile->WriteString(kControls, IntToStr(static_cast<long long>(i)), data->IDName + u":" + types.TypeNameOf(data));
    data->SaveToFile(IniFile);
  }
}

// The index holds only until the next load or clear.
int TspSkinData::GetControlIndex(const String& AName) const {
  if (Empty()) return -1;
  for (size_t i = 0; i < FCtrlList.size(); ++i)
    if (FCtrlList[i]->IDName == AName) return static_cast<int>(i);
  return -1;
}

TspSkinComponent::TspSkinComponent(TComponent* AOwner) : TComponent(AOwner) {
  // The setter goes through the virtual SetSkinData, so overrides run as well; an object of
  // another type casts to null and unbinds the component.
  PublishObjectProperty(
      u"SkinData", [this] { return static_cast<TObject*>(FSkinData); },
      [this](TObject* Value) { SetSkinData(dynamic_cast<TspSkinData*>(Value)); });
}

TspSkinComponent::~TspSkinComponent() {
  // The container keeps a plain pointer to this client and would otherwise call a dead object.
  if (FSkinData) FSkinData->RemoveClient(this);
}

// Self and Client are one object seen through two bases: the free notification needs the
// component, the change calls need the client. Both old links are cut before Field moves, so
// binding the same Value again leaves a single registration.
void TspSkinData::Bind(TComponent* Self, TspSkinDataClient* Client, TspSkinData*& Field, TspSkinData* Value) {
  if (Field) {
    Field->RemoveClient(Client);
    Field->RemoveFreeNotification(Self);
  }
  Field = Value;
  if (Value) {
    Value->FreeNotification(Self);
    Value->AddClient(Client);
  }
}

void TspSkinComponent::SetSkinData(TspSkinData* Value) {
  TspSkinData::Bind(this, this, FSkinData, Value);
  // Sent even for null, so the component can react to losing its skin.
  ChangeSkinData();
}

void TspSkinComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSkinData) {
    // Cleared before ChangeSkinData, so the handler sees no skin instead of one being destroyed.
    FSkinData = nullptr;
    ChangeSkinData();
  }
}
