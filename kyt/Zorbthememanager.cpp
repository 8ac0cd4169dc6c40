/*
 * Draws with the Windows visual styles through uxtheme.dll, which is loaded at run time and called
 * through function pointers. AddClass opens a theme class or counts one more user of it; the last
 * RemoveClass closes the handle and, once no class is left, clears the pointers and frees the
 * library. The drawing calls open their class on demand. The manager also hooks its owner's
 * WindowProc, so that a theme change reopens all handles before the listeners hear of it. Any
 * function pointer may be null, and is therefore tested before use.
 */
#include "kyt/Zorbthememanager.h"

#include <algorithm>

#include "kyt/KytCoverProgram.h"
#include "platform/win/Modules.h"
#include "platform/win/VersionInfo.h"

namespace {

constexpr int kThemeFontProperty = 2601;
constexpr DWORD kExtendedVersionInfoSize = 156;

// Folds A to Z only and leaves other characters alone. Class names are stored and looked up in
// this form, so "Button" and "BUTTON" share one record.
String Lower(const String& text) {
  String lower = text;
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lower;
}

bool PreVistaSystem() {
  // GetVersionExA accepts the plain or the extended size. The plain structure takes 5 * 4 + 128 =
  // 148 bytes, so 8 more bytes make up the 156 announced below; without them the call would write
  // past the end.
  struct {
    OSVERSIONINFOA info;
    BYTE extended[kExtendedVersionInfoSize - sizeof(OSVERSIONINFOA)];
  } version{};
  version.info.dwOSVersionInfoSize = kExtendedVersionInfoSize;
  // Windows XP reports major version 5 and gives true, Vista reports 6 and gives false. A failed
  // call also gives false.
  return GetVersionExA(&version.info) && version.info.dwMajorVersion < 6;
}

// GetProcAddress gives null for a name the library does not export, and that null is stored,
// replacing any earlier value.
template <class Proc>
void Resolve(HMODULE module, const char* name, Proc& proc) {
  proc = reinterpret_cast<Proc>(GetProcAddress(module, name));
}

// Reads 1 to 9 as a grid of three columns and keeps only the column: 5 gives (5 - 1) % 3 = 1,
// centred, and so do 2 and 8. Values outside the grid fall back to left.
UINT AlignmentFlags(TKytAlignStyle alignment) {
  if (alignment < 1 || alignment > 9) return DT_LEFT;
  static constexpr UINT columns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  return columns[(alignment - 1) % 3];
}

}  // namespace

TZorbThemeManager::TZorbThemeManager(TComponent* AOwner)
    : TComponent(AOwner), FPreVista(PreVistaSystem()), FOwner(dynamic_cast<TWinControl*>(AOwner)) {
  // Without a window control as owner there is nothing to hook: the manager can still draw, but
  // gets no theme messages.
  if (!FOwner) return;
  // Must be saved before the next line replaces it, since wndNewMeth passes each message on to it.
  // The replacement captures this, so it may not outlive the manager.
  FSavedWindowProc = FOwner->WindowProc;
  FOwner->WindowProc = [this](TMessage& Message) { wndNewMeth(Message); };
}

TZorbThemeManager::~TZorbThemeManager() {
  // An owner being destroyed (which frees this manager) has already lost its WindowProc.
  if (FOwner && !(FOwner->ComponentState() & csDestroying)) FOwner->WindowProc = FSavedWindowProc;
  ClearThems();
}

HWND TZorbThemeManager::OwnerWindow() const { return FOwner ? FOwner->Handle() : nullptr; }

bool TZorbThemeManager::LoadLibrary() {
  if (!FModule) FModule = LoadLibraryExA("uxtheme.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return FModule != nullptr;
}

// The two pointers lead into the library and mean nothing once it is freed. The other pointers are
// cleared by CloseInterfaceFunction, which therefore goes with this call wherever they have been
// resolved.
void TZorbThemeManager::UnloadLibrary() {
  if (!FModule) return;
  FreeLibrary(FModule);
  FModule = nullptr;
  FOpenThemeData = nullptr;
  FCloseThemeData = nullptr;
}

bool TZorbThemeManager::AddClass(const String& ClassName) {
  if (Refused()) return false;
  int index = 0;
  if (ThemaStr* found = FindClassThema(ClassName, index)) {
    ++found->RefCount;
    return true;
  }
  // Has to be noted before LoadLibrary, which makes the first load look like any later one.
  const bool loadsLibrary = !FModule;
  if (!LoadLibrary()) return false;
  Resolve(FModule, "OpenThemeData", FOpenThemeData);
  Resolve(FModule, "CloseThemeData", FCloseThemeData);
  if (!FOpenThemeData || !FCloseThemeData) return false;
  auto* record = new ThemaStr{nullptr, Lower(ClassName), nullptr, 1};
  record->Theme = FOpenThemeData(OwnerWindow(), reinterpret_cast<LPCWSTR>(record->Name.c_str()));
  // On the first load a null handle also releases the library again. OpenInterfaceFunction has not
  // run at that point, so no other pointers need clearing.
  if (loadsLibrary) {
    if (!record->Theme) {
      delete record;
      UnloadLibrary();
      return false;
    }
    OpenInterfaceFunction();
  }
  if (!record->Theme) {
    delete record;
    return false;
  }
  FClasses.push_back(record);
  // The record is already listed here, so a false from GetIsOpen does not undo the opening, and
  // the reference still has to be given back with RemoveClass.
  return KytCoverProgram() ? GetIsOpen() : true;
}

void TZorbThemeManager::RemoveClass(const String& ClassName) {
  if (Refused()) return;
  int index = 0;
  ThemaStr* record = FindClassThema(ClassName, index);
  // The count drops inside the condition: after two AddClass calls the first removal goes from 2
  // to 1 and returns, the second reaches 0 and goes on to close. An unknown name does nothing.
  if (!record || --record->RefCount > 0) return;
  if (FCloseThemeData && record->Theme) FCloseThemeData(record->Theme);
  delete record->Font;
  delete record;
  FClasses.erase(FClasses.begin() + index);
  // Comes after the handle is closed, because closing needs both the pointer and the loaded
  // library.
  if (FClasses.empty()) {
    CloseInterfaceFunction();
    UnloadLibrary();
  }
}

bool TZorbThemeManager::IsComponentThemaOpen(const String& ClassName) {
  if (Refused()) return false;
  int index = 0;
  // Only looks the class up: unlike the drawing calls it neither opens it nor adds a reference.
  return GetIsOpen() && FindClassThema(ClassName, index);
}

bool TZorbThemeManager::GetIsOpen() {
  if (Refused()) return false;
  // Resolves the pointers on demand, so this question can load the library even while no class is
  // open.
  if (!FIsThemeActive || !FIsAppThemed) OpenInterfaceFunction();
  return (FIsThemeActive && FIsThemeActive()) || (FIsAppThemed && FIsAppThemed());
}

// Index is written only on a hit; after a null result it keeps whatever the caller put there.
ThemaStr* TZorbThemeManager::FindClassThema(const String& ClassName, int& Index) {
  if (Refused()) return nullptr;
  const String name = Lower(ClassName);
  for (std::size_t i = 0; i < FClasses.size(); ++i) {
    if (FClasses[i]->Name == name) {
      Index = static_cast<int>(i);
      return FClasses[i];
    }
  }
  return nullptr;
}

// Drawing with a class nobody opened opens it (and leaves that reference open).
ThemaStr* TZorbThemeManager::OpenedClass(const String& ClassName) {
  int index = 0;
  ThemaStr* record = FindClassThema(ClassName, index);
  if (!record && AddClass(ClassName)) record = FindClassThema(ClassName, index);
  return record;
}

bool TZorbThemeManager::DrawThemeRect(HDC DC, const TRect& Rect, const String& ClassName, int Part, int State,
                                      HWND Window) {
  if (Refused()) return false;
  ThemaStr* record = OpenedClass(ClassName);
  if (!record || !FDrawThemeBackground) return false;
  const RECT rect{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  // A partly transparent part lets the pixels below show through, so the parent's background has
  // to be painted first. Without a Window this step is left out.
  if (FDrawThemeParentBackground && FIsThemeBackgroundPartiallyTransparent && Window &&
      FIsThemeBackgroundPartiallyTransparent(record->Theme, Part, State))
    FDrawThemeParentBackground(Window, DC, &rect);
  FDrawThemeBackground(record->Theme, DC, Part, State, &rect, nullptr);
  // True means the drawing call was made; its own result is not looked at.
  return true;
}

bool TZorbThemeManager::DrawThemeRectInBitmap(HDC DC, const TRect& Rect, const String& ClassName, int Part, int State,
                                              HDC Source, const TRect& SourceRect) {
  if (Refused()) return false;
  ThemaStr* record = OpenedClass(ClassName);
  if (!record || !FDrawThemeBackground) return false;
  // Here the background comes from another device context instead of the parent window. Only the
  // top left corner of SourceRect counts, the size copied is that of Rect.
  if (Source && FIsThemeBackgroundPartiallyTransparent &&
      FIsThemeBackgroundPartiallyTransparent(record->Theme, Part, State))
    BitBlt(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Source, SourceRect.Left, SourceRect.Top, SRCCOPY);
  const RECT rect{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  FDrawThemeBackground(record->Theme, DC, Part, State, &rect, nullptr);
  return true;
}

bool TZorbThemeManager::DrawThemeText(HDC DC, const TRect& Rect, const String& ClassName, int Part, int State,
                                      const String& Text, TKytAlignStyle Alignment) {
  if (Refused()) return false;
  ThemaStr* record = OpenedClass(ClassName);
  if (!record || !FDrawThemeText) return false;
  const RECT rect{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  FDrawThemeText(record->Theme, DC, Part, State, reinterpret_cast<LPCWSTR>(Text.c_str()), static_cast<int>(Text.size()),
                 AlignmentFlags(Alignment) | DT_SINGLELINE, 0, &rect);
  return true;
}

// The font belongs to the class record and is shared by all parts and states of that class: a
// later call for another part can change the same object, and it is deleted with the record.
// Callers must not free it.
TFont* TZorbThemeManager::GetThemeFont(const String& ClassName, int Part, int State) {
  if (Refused()) return nullptr;
  ThemaStr* record = OpenedClass(ClassName);
  if (!record) return nullptr;
  if (!record->Font) record->Font = new TFont;
  LOGFONTW logFont{};
  if (FGetThemeFont && FGetThemeFont(record->Theme, nullptr, Part, State, kThemeFontProperty, &logFont) >= 0) {
    HFONT handle = CreateFontIndirectW(&logFont);
    record->Font->SetHandle(handle);
    DeleteObject(handle);
  }
  return record->Font;
}

// Does not open the class on demand; an unopened one gives 0 by 0.
TSize TZorbThemeManager::GetElementSize(HDC DC, const String& ClassName, int Part, int State) {
  int index = 0;
  ThemaStr* record = FindClassThema(ClassName, index);
  if (!record || !FGetThemePartSize) return TSize{0, 0};
  SIZE size{};
  FGetThemePartSize(record->Theme, DC, Part, State, nullptr, TS_TRUE, &size);
  return TSize{size.cx, size.cy};
}

void TZorbThemeManager::SetOnlyVistaTheme(bool Value) {
  if (Value == FOnlyVistaTheme) return;
  FOnlyVistaTheme = Value;
  if (OnChangeThema) OnChangeThema(false);
}

// Closes each class whatever its count says. The handles go first, since the two calls at the end
// take away the means to close them.
void TZorbThemeManager::ClearThems() {
  for (ThemaStr* record : FClasses) {
    if (FCloseThemeData && record->Theme) FCloseThemeData(record->Theme);
    delete record->Font;
    delete record;
  }
  FClasses.clear();
  CloseInterfaceFunction();
  UnloadLibrary();
}

void TZorbThemeManager::OpenInterfaceFunction() {
  if (!LoadLibrary()) return;
  Resolve(FModule, "DrawThemeBackground", FDrawThemeBackground);
  Resolve(FModule, "DrawThemeText", FDrawThemeText);
  Resolve(FModule, "DrawThemeParentBackground", FDrawThemeParentBackground);
  Resolve(FModule, "IsThemeBackgroundPartiallyTransparent", FIsThemeBackgroundPartiallyTransparent);
  Resolve(FModule, "GetThemePartSize", FGetThemePartSize);
  Resolve(FModule, "IsThemeActive", FIsThemeActive);
  Resolve(FModule, "IsAppThemed", FIsAppThemed);
  Resolve(FModule, "GetThemeFont", FGetThemeFont);
  Resolve(FModule, "GetThemeEnumValue", FGetThemeEnumValue);
}

void TZorbThemeManager::CloseInterfaceFunction() {
  FDrawThemeBackground = nullptr;
  FDrawThemeText = nullptr;
  FDrawThemeParentBackground = nullptr;
  FIsThemeBackgroundPartiallyTransparent = nullptr;
  FGetThemePartSize = nullptr;
  FIsThemeActive = nullptr;
  FIsAppThemed = nullptr;
  FGetThemeFont = nullptr;
  FGetThemeEnumValue = nullptr;
}

void TZorbThemeManager::UpdateThema() {
  if (Refused()) return;
  // Handles opened under the former theme no longer fit the new one, so each is closed and opened
  // again by name. Records and counts stay, so users of a class need not add it anew.
  for (ThemaStr* record : FClasses) {
    if (FCloseThemeData && record->Theme) FCloseThemeData(record->Theme);
    record->Theme = FOpenThemeData ? FOpenThemeData(OwnerWindow(), reinterpret_cast<LPCWSTR>(record->Name.c_str()))
                                   : nullptr;
  }
  // Goes through a copy, because a listener may call AddNotify or RemoveNotify from its event and
  // so change FListeners during the loop.
  const auto listeners = FListeners;
  for (const auto& [listener, event] : listeners)
    if (event) event(this);
}

// The handles are renewed before OnChangeThema and the saved procedure run, so a repaint they
// cause already uses the new theme. The message is passed on in every case where a saved procedure
// exists.
void TZorbThemeManager::wndNewMeth(TMessage& Message) {
  if (Message.Msg == WM_THEMECHANGED) {
    UpdateThema();
    Message.Result = 0;
    if (OnChangeThema) OnChangeThema(false);
  }
  if (FSavedWindowProc) FSavedWindowProc(Message);
}

void TZorbThemeManager::AddNotify(TObject* Listener, TNotifyEvent Event) {
  // Leaves one entry for each listener: registering again replaces the former event and moves the
  // listener to the end.
  RemoveNotify(Listener);
  FListeners.emplace_back(Listener, std::move(Event));
}

void TZorbThemeManager::RemoveNotify(TObject* Listener) {
  std::erase_if(FListeners, [Listener](const auto& entry) { return entry.first == Listener; });
}
