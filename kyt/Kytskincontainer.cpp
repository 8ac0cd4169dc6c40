/*
 * Loads named elements from one skin file on demand, shares them between components by reference
 * count, and rebinds the registered components when the skin changes. A binding asks
 * RegisterComponent for its element; what is not yet in Elements is read through a record index of
 * the file, and its links are registered the same way. Refresh makes the components drop their
 * pointers, deletes all elements, checks the file again and calls NotifyComponents, where each
 * component is expected to register anew. LoadComponent returns nothing while Valid is false.
 */
#include "kyt/Kytskincontainer.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "kyt/Zorbthememanager.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/win/CodePages.h"
#include "platform/win/WinStrings.h"

bool TKytSkinContainer::UseDefaultFont = false;
String TKytSkinContainer::DefaultFontName = u"MS Gothic";

namespace {

constexpr char kDefinesName[] = "TKytSkinDefines";

// Element names are single-byte in the file.
std::string FileName(const String& name) {
  std::string bytes(name.size(), '\0');
  if (!name.empty())
    WideCharToMultiByte(CP_WINDOWS_1252, 0, reinterpret_cast<LPCWSTR>(name.data()), static_cast<int>(name.size()),
                        bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
  return bytes;
}

String FromFileName(const std::string& bytes) {
  String name(bytes.size(), u'\0');
  if (!bytes.empty())
    MultiByteToWideChar(CP_WINDOWS_1252, 0, bytes.data(), static_cast<int>(bytes.size()),
                        reinterpret_cast<LPWSTR>(name.data()), static_cast<int>(name.size()));
  return name;
}

// A failed open becomes null instead of an exception, so callers treat a missing or locked file as
// an invalid skin.
std::unique_ptr<TFileStream> OpenSkin(const String& path) {
  try {
    return std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyWrite);
  } catch (const Exception&) {
    return nullptr;
  }
}

}  // namespace

TKytSkinContainer::TKytSkinContainer(TComponent* AOwner)
    : TComponent(AOwner),
      DefaultColors{clBtnFace, clWindow, clBtnShadow, clBtnText, clBtnFace, clWindow, cl3DDkShadow, clBtnText,
                    clBtnFace, clWindow, cl3DDkShadow, clBtnText, clBtnFace, clWindow, clBtnShadow, clBtnText} {}

TKytSkinContainer::~TKytSkinContainer() {
  // Set first, so a component that answers opRemove by registering again gets null. The list is
  // swapped out because a binding answers with ReleaseComponent, which erases from Components.
  FDestroying = true;
  const std::vector<TKytSkinnableComponent*> components = std::exchange(Components, {});
  for (auto it = components.rbegin(); it != components.rend(); ++it) {
    try {
      (*it)->Notification(this, opRemove);
    } catch (...) {
    }
  }
  while (!Elements.empty()) {
    TKytSkinElement* element = Elements.back();
    // Links are cleared before the delete because ~TKytSkinElement calls DecreaseRef on every link
    // it still holds, which can enter DeleteElement and alter Elements in the middle of this loop.
    Elements.pop_back();
    element->ClearLinks();
    delete element;
  }
  DeleteScreenShot();
}

void TKytSkinContainer::SetPath(const String& Value) {
  if (Value == FPath) return;
  FPath = Value;
  Refresh();
}

void TKytSkinContainer::SetProductID(int Value) {
  if (Value == FProductID) return;
  FProductID = Value;
  Refresh();
}

void TKytSkinContainer::SetUseThema(bool Value) {
  if (Value == FUseTheme) return;
  FUseTheme = Value;
  SendChangeThemaEvent(false);
}

void TKytSkinContainer::SetThemeManager(TZorbThemeManager* Value) {
  if (Value == FThemeManager) return;
  if (FThemeManager) FThemeManager->RemoveFreeNotification(this);
  FThemeManager = Value;
  if (FThemeManager) {
    FThemeManager->FreeNotification(this);
    FThemeManager->OnChangeThema = [this](bool Flag) { SendChangeThemaEvent(Flag); };
  }
  // Sent after the new manager is stored: on true, each binding compares it with the manager its
  // classes were opened in and opens them in the new one.
  SendChangeThemaEvent(true);
}

void TKytSkinContainer::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FThemeManager) SetThemeManager(nullptr);
}

template <class Call>
void TKytSkinContainer::ForEachComponent(Call call) {
  // The list may change under the calls: its size is read again at every step.
  for (std::size_t i = 0; i < Components.size(); ++i) {
    try {
      call(Components[i]);
    } catch (...) {
    }
  }
}

void TKytSkinContainer::SendChangeThemaEvent(bool Flag) {
  ForEachComponent([Flag](TKytSkinnableComponent* component) { component->ChangeThema(Flag); });
}

// Looks for Name among the loaded elements, then in the file, and only then does the same for
// DefaultName. With base name "TKytButton" and postfix "Red", a binding gets "TKytButtonRed" if
// the file has it, else the shared "TKytButton". Component may be null, as for links.
TKytSkinElement* TKytSkinContainer::RegisterComponent(const String& Name, const String& DefaultName,
                                                      TKytSkinnableComponent* Component, bool AtFront) {
  if (FDestroying) return nullptr;
  if (Component && std::find(Components.begin(), Components.end(), Component) == Components.end())
    Components.insert(AtFront ? Components.begin() : Components.end(), Component);
  if (TKytSkinElement* found = FindSkinElement(Name)) {
    found->IncreaseRef();
    return found;
  }
  TKytSkinElement* element = LoadComponent(Name);
  if (!element && DefaultName != Name) {
    if (TKytSkinElement* found = FindSkinElement(DefaultName)) {
      found->IncreaseRef();
      return found;
    }
    element = LoadComponent(DefaultName);
  }
  if (!element) return nullptr;
  element->IncreaseRef();
  Elements.push_back(element);
  return element;
}

void TKytSkinContainer::UnregisterComponent(const String& Name, const String& DefaultName,
                                            TKytSkinnableComponent* Component) {
  Components.erase(std::remove(Components.begin(), Components.end(), Component), Components.end());
  TKytSkinElement* element = FindSkinElement(Name);
  if (!element) element = FindSkinElement(DefaultName);
  if (element) element->DecreaseRef();
}

void TKytSkinContainer::ReleaseComponent(TKytSkinnableComponent* Component, TKytSkinElement* Element) {
  Components.erase(std::remove(Components.begin(), Components.end(), Component), Components.end());
  // Element is compared with the list before it is followed, so a pointer to one no longer listed
  // is ignored.
  if (Element && std::find(Elements.begin(), Elements.end(), Element) != Elements.end()) Element->DecreaseRef();
}

TKytSkinElement* TKytSkinContainer::FindSkinElement(const String& Name) const {
  for (TKytSkinElement* element : Elements)
    if (element->Name == Name) return element;
  return nullptr;
}

bool TKytSkinContainer::ReadHeader(TStream& Stream) {
  kytskin::SkinReader reader(Stream);
  kytskin::FileHeader header;
  return reader.ReadHeader(header) && kytskin::Accepts(header, FVersion, FProductID);
}

bool TKytSkinContainer::IsValid(const String& FileName) {
  std::unique_ptr<TFileStream> stream = OpenSkin(FileName);
  return stream && ReadHeader(*stream);
}

bool TKytSkinContainer::IndexRecords(TFileStream& Stream) {
  const TFileIdentity identity = Stream.Identity();
  // The index stands for a file whose header was accepted: one of the same identity needs
  // neither its header nor its records read again.
  if (FIndex && FIndex->File == identity && identity.Size >= 0) return true;
  FIndex.reset();
  if (!ReadHeader(Stream)) return false;
  FIndex = RecordIndex{identity, {}};
  kytskin::SkinReader reader(Stream);
  kytskin::RecordHeader header;
  // The first record of a name is the one found, as a scan from the start finds it.
  for (std::int64_t start = Stream.Position(); reader.ReadRecordHeader(header);
       start = Stream.Position()) {
    // start was taken before the record header, so LoadComponent can seek there and read the
    // header again. If the file header ends at byte 40 and the first record takes 100 bytes, the
    // first two starts are 40 and 140. The loop ends at the first header that cannot be read;
    // names found before it stay usable.
    FIndex->Starts.emplace(header.name, start);
    reader.SkipRecord();
  }
  return true;
}

std::int64_t TKytSkinContainer::RecordStart(const std::string& name) const {
  const auto found = FIndex->Starts.find(name);
  return found == FIndex->Starts.end() ? -1 : found->second;
}

// Tries the cheap refusals first: an invalid file, a name already being loaded, a name the current
// index lacks. Only then is the file opened, indexed again if its identity changed, and the record
// read.
TKytSkinElement* TKytSkinContainer::LoadComponent(const String& Name) {
  if (!Valid) return nullptr;
  const std::string name = FileName(Name);
  if (std::find(FLoading.begin(), FLoading.end(), name) != FLoading.end()) return nullptr;
  // A name the indexed file lacks, while the file is still that one, needs no opening.
  if (FIndex && RecordStart(name) < 0 && FileIdentity(FPath) == FIndex->File) return nullptr;
  std::unique_ptr<TFileStream> stream = OpenSkin(FPath);
  if (!stream || !IndexRecords(*stream)) {
    Valid = false;
    return nullptr;
  }
  const std::int64_t start = RecordStart(name);
  if (start < 0) return nullptr;
  stream->SetPosition(start);
  kytskin::SkinReader reader(*stream);
  kytskin::RecordHeader header;
  if (!reader.ReadRecordHeader(header) || header.name != name) return nullptr;
  kytskin::RecordPayload payload;
  if (!reader.ReadPayload(header, payload)) return nullptr;
  // The name is held only while BuildElement loads the links. If A links to B and B back to A,
  // loading A loads B, whose request for A finds it neither listed nor loadable and yields null.
  // The pop below also runs after an exception, since the catch swallows it.
  FLoading.push_back(name);
  TKytSkinElement* element = nullptr;
  try {
    element = BuildElement(Name, header, payload);
  } catch (...) {
  }
  FLoading.pop_back();
  return element;
}

// No component is listed for a link; the reference belongs to the linking element, whose
// destructor gives it back.
TKytSkinElement* TKytSkinContainer::RegisterLink(const std::string& Name) {
  const String name = FromFileName(Name);
  return RegisterComponent(name, name, nullptr, false);
}

// The vectors are sized from Header's counts but filled over the payload's lengths, so a payload
// must not hold more entries than its header announces. An early return or an exception destroys
// the element and releases the links taken so far.
TKytSkinElement* TKytSkinContainer::BuildElement(const String& Name, const kytskin::RecordHeader& Header,
                                                 const kytskin::RecordPayload& Payload) {
  auto element = std::make_unique<TKytSkinElement>(this, Header.colorCount, Header.linkCount, Header.dataCount,
                                                   Header.fontCount);
  element->Name = Name;
  element->Masked = Header.masked;
  element->ExtraFlag = Header.extraFlag;
  std::transform(Payload.colors.begin(), Payload.colors.end(), element->Colors().begin(),
                 [](std::int32_t color) { return static_cast<TColor>(color); });
  if (Header.pictureCount > 0) {
    TBitmap bitmap;
    if (!LoadSkinBitmap(Payload.bitmap, &bitmap)) return nullptr;
    if (Header.masked == 0) {
      bitmap.SetTransparentColor(clFuchsia);
      bitmap.SetTransparent(true);
    }
    std::vector<TRect> rects;
    for (const kytskin::Rect& r : Payload.rects) rects.push_back(Rect(r.left, r.top, r.right, r.bottom));
    // The bitmap goes before the rectangles: SetPictures clips to the held bitmap and makes no
    // pictures without one.
    element->GetPictures()->SetBitmap(&bitmap);
    element->GetPictures()->SetPictures(rects.data(), static_cast<int>(rects.size()));
  }
  std::vector<TKytSkinElement*>& links = element->Links();
  for (std::size_t k = 0; k < Payload.links.size(); ++k) links[k] = RegisterLink(Payload.links[k]);
  // Fallback k is tried only when link k came back null. With links A, B and fallbacks C, D, where
  // only B is missing, D fills slot 1 and C is not requested.
  for (std::size_t k = 0; k < Payload.fallbacks.size(); ++k)
    if (!links[k]) links[k] = RegisterLink(Payload.fallbacks[k]);
  std::copy(Payload.data.begin(), Payload.data.end(), element->Data().begin());
  for (std::size_t i = 0; i < Payload.fonts.size(); ++i) {
    TFont* font = element->Fonts()[i] = new TFont;
    LoadSkinFont(Payload.fonts[i], font);
    if (UseDefaultFont) font->SetName(DefaultFontName);
  }
  return element.release();
}

void TKytSkinContainer::DeleteElement(TKytSkinElement* Element) {
  auto found = std::find(Elements.begin(), Elements.end(), Element);
  if (found == Elements.end()) return;
  // Erased before the delete, because the destructor releases the element's links and can come
  // back here for them.
  Elements.erase(found);
  delete Element;
}

void TKytSkinContainer::ReadDefaultColors() {
  std::unique_ptr<TFileStream> stream = OpenSkin(FPath);
  // Valid has to be set before LoadComponent, which refuses everything while it is false.
  Valid = stream && IndexRecords(*stream);
  if (!Valid) return;
  // The first defines record, found through the index the lookups use.
  if (TKytSkinElement* defines = LoadComponent(FromFileName(kDefinesName))) {
    for (WORD i = 0; i < 16; ++i) DefaultColors[i] = defines->GetColor(i);
    delete defines;
  }
}

void TKytSkinContainer::Refresh() {
  // The bindings drop their pointers without DecreaseRef, as all elements are deleted next
  // whatever their counts.
  ForEachComponent([](TKytSkinnableComponent* component) { component->ResetSkinElement(); });
  while (!Elements.empty()) {
    TKytSkinElement* element = Elements.back();
    Elements.pop_back();
    element->ClearLinks();
    delete element;
  }
  Valid = false;
  FIndex.reset();
  if (!FPath.empty() && std::filesystem::exists(StringToUtf8(FPath))) ReadDefaultColors();
  NotifyComponents();
}

void TKytSkinContainer::NotifyComponents() {
  CreateScreenShot();
  if (OnStartRefreshSkin) OnStartRefreshSkin(this);
  // Components is emptied below and refills as each RefreshSkin registers again, so the count is
  // frozen for GetRefreshingCount. With three components OnRefreshItem reports 1, 2 and 3 of 3;
  // one that throws still counts.
  FFrozenCount = static_cast<int>(Components.size());
  FProgress = 0;
  const std::vector<TKytSkinnableComponent*> components = std::exchange(Components, {});
  for (TKytSkinnableComponent* component : components) {
    if (component) {
      try {
        component->RefreshSkin(this);
      } catch (...) {
      }
    }
    ++FProgress;
    UpdateScreenShot();
    if (OnRefreshItem) OnRefreshItem(this, FProgress, FFrozenCount);
  }
  FFrozenCount = -1;
  FProgress = -1;
  if (OnEndRefreshSkin) OnEndRefreshSkin(this);
  DeleteScreenShot();
}

int TKytSkinContainer::GetRefreshingCount() const {
  return FFrozenCount >= 0 ? FFrozenCount : static_cast<int>(Components.size());
}

TKytSkinBinding::TKytSkinBinding(TKytSkinnableComponent* Component, String BaseName,
                                 std::vector<String> ThemeClasses, bool AtFront)
    : FComponent(Component),
      FBaseName(std::move(BaseName)),
      FThemeClasses(std::move(ThemeClasses)),
      FAtFront(AtFront) {}

TKytSkinBinding::~TKytSkinBinding() {
  if (!FContainer) return;
  Unbind();
  CloseClasses();
}

TZorbThemeManager* TKytSkinBinding::Manager() const {
  return FContainer && !FThemeClasses.empty() ? FContainer->ThemeManager() : nullptr;
}

// A bound element wins over the theme. Manager() is null for an empty class list, which all_of
// alone would accept.
bool TKytSkinBinding::Themed() const {
  TZorbThemeManager* manager = Manager();
  if (FElement || !manager || !FContainer->UseTheme()) return false;
  return std::all_of(FThemeClasses.begin(), FThemeClasses.end(),
                     [manager](const String& name) { return manager->IsComponentThemaOpen(name); });
}

void TKytSkinBinding::OpenClasses() {
  TZorbThemeManager* manager = Manager();
  // Nothing happens while the manager is the same, so no class is added twice. Only accepted names
  // are kept, so CloseClasses removes just what was added.
  if (manager == FOpenedIn) return;
  FOpened.clear();
  FOpenedIn = manager;
  if (!manager) return;
  for (const String& name : FThemeClasses)
    if (manager->AddClass(name)) FOpened.push_back(name);
}

void TKytSkinBinding::CloseClasses() {
  // FOpenedIn is followed only while it is still the container's manager; otherwise it may no
  // longer exist.
  if (FOpenedIn && FOpenedIn == Manager())
    for (const String& name : FOpened) FOpenedIn->RemoveClass(name);
  FOpened.clear();
  FOpenedIn = nullptr;
}

void TKytSkinBinding::Bind() {
  FElement = FContainer->RegisterComponent(ElementName(), FBaseName, FComponent, FAtFront);
  if (FElement && !FComponent->FitsSkinElement(*FElement)) {
    FElement->DecreaseRef();
    FElement = nullptr;
  }
}

void TKytSkinBinding::Unbind() {
  FContainer->ReleaseComponent(FComponent, FElement);
  FElement = nullptr;
}

bool TKytSkinBinding::SetSkinContainer(TKytSkinContainer* Value) {
  if (Value == FContainer) return false;
  if (FContainer) {
    Unbind();
    CloseClasses();
  }
  FContainer = Value;
  FElement = nullptr;
  if (FContainer) {
    Bind();
    OpenClasses();
  }
  return true;
}

// Leaves the component unregistered and without an element; the RefreshSkin call that must follow
// binds it under the new name.
bool TKytSkinBinding::SetSkinPostfix(const String& Value) {
  if (Value == FPostfix) return false;
  if (FContainer) Unbind();
  FPostfix = Value;
  return true;
}

bool TKytSkinBinding::SetBaseName(const String& Value) {
  if (Value == FBaseName) return false;
  FBaseName = Value;
  Rebind();
  return true;
}

// The new element is taken before the old one is left, so an element both use is not reloaded.
void TKytSkinBinding::Rebind() {
  TKytSkinElement* old = FElement;
  FElement = nullptr;
  if (FContainer) Bind();
  // If the same element is taken again and this binding held its only reference, Bind raises the
  // count to 2 and this brings it back to 1; in the other order it would be deleted and read from
  // the file again.
  if (old) old->DecreaseRef();
}

bool TKytSkinBinding::RefreshSkin(TKytSkinContainer* Container) {
  if (!FContainer || Container != FContainer) return false;
  // Bind overwrites FElement without releasing it, so it must be cleared beforehand, as Refresh
  // does through ResetSkinElement and SetSkinPostfix through Unbind.
  Bind();
  return true;
}

void TKytSkinBinding::ChangeThema(bool Flag) {
  if (Flag) OpenClasses();
}

bool TKytSkinBinding::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation != opRemove || !AComponent || AComponent != FContainer) return false;
  // The container sends this from its destructor before it deletes its elements, so Unbind can
  // still release the one held.
  SetSkinContainer(nullptr);
  return true;
}
