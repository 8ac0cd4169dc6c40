#pragma once
// The theme manager: the visual styles of "uxtheme.dll", loaded at run time. It opens one theme
// handle per class name, shared by reference count among the controls, draws parts and texts,
// and re-opens every handle when its owner form hears WM_THEMECHANGED.

#include <functional>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/UxTheme.h"

struct ThemaStr {
  TFont* Font = nullptr;  // made by GetThemeFont
  String Name;            // lower case
  HTHEME Theme = nullptr;
  int RefCount = 1;
};

// 1, 4, 7 left; 2, 5, 8 centred; 3, 6, 9 right; anything else left.
using TKytAlignStyle = int;

class TZorbThemeManager : public TComponent {
 public:
  // The owner is the form whose window procedure the manager hooks.
  explicit TZorbThemeManager(TComponent* AOwner);
  ~TZorbThemeManager() override;

  // In the cover program (KytCoverProgram) the result also tells whether visual styles are on.
  bool AddClass(const String& ClassName);
  void RemoveClass(const String& ClassName);
  bool IsComponentThemaOpen(const String& ClassName);
  bool GetIsOpen();
  bool DrawThemeRect(HDC DC, const TRect& Rect, const String& ClassName, int Part, int State, HWND Window);
  // The background behind a partly transparent part is copied from Source at SourceRect's top-left.
  bool DrawThemeRectInBitmap(HDC DC, const TRect& Rect, const String& ClassName, int Part, int State, HDC Source,
                             const TRect& SourceRect);
  bool DrawThemeText(HDC DC, const TRect& Rect, const String& ClassName, int Part, int State, const String& Text,
                     TKytAlignStyle Alignment);
  TFont* GetThemeFont(const String& ClassName, int Part, int State);
  TSize GetElementSize(HDC DC, const String& ClassName, int Part, int State);
  bool OnlyVistaTheme() const { return FOnlyVistaTheme; }
  void SetOnlyVistaTheme(bool Value);
  ThemaStr* FindClassThema(const String& ClassName, int& Index);
  void ClearThems();
  void OpenInterfaceFunction();
  void CloseInterfaceFunction();
  void UpdateThema();
  void wndNewMeth(TMessage& Message);
  // Listeners hear UpdateThema with the manager as sender; adding one again replaces it.
  void AddNotify(TObject* Listener, TNotifyEvent Event);
  void RemoveNotify(TObject* Listener);

  std::function<void(bool)> OnChangeThema;

 private:
  bool Refused() const { return FOnlyVistaTheme && FPreVista; }
  bool LoadLibrary();
  void UnloadLibrary();
  ThemaStr* OpenedClass(const String& ClassName);
  HWND OwnerWindow() const;

  HMODULE FModule = nullptr;
  bool FOnlyVistaTheme = false;
  bool FPreVista = false;
  TWinControl* FOwner = nullptr;
  std::vector<ThemaStr*> FClasses;
  std::vector<std::pair<TObject*, TNotifyEvent>> FListeners;
  TWndMethod FSavedWindowProc;
  DrawThemeBackgroundProc FDrawThemeBackground = nullptr;
  DrawThemeTextProc FDrawThemeText = nullptr;
  DrawThemeParentBackgroundProc FDrawThemeParentBackground = nullptr;
  IsThemeBackgroundPartiallyTransparentProc FIsThemeBackgroundPartiallyTransparent = nullptr;
  OpenThemeDataProc FOpenThemeData = nullptr;
  CloseThemeDataProc FCloseThemeData = nullptr;
  GetThemePartSizeProc FGetThemePartSize = nullptr;
  IsThemeActiveProc FIsThemeActive = nullptr;
  IsAppThemedProc FIsAppThemed = nullptr;
  GetThemeFontProc FGetThemeFont = nullptr;
  GetThemeEnumValueProc FGetThemeEnumValue = nullptr;
};
