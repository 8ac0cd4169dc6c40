#pragma once
// The skinned form frame: a component that takes over its owner form's non-client area. It
// hooks the form's WindowProc, paints the caption strip, borders, icon, text and its own caption
// buttons (skin pictures, a flat gradient look or the system look with themed buttons), runs the
// buttons' mouse interaction, keeps the window region in step and can put the form in the tray.

#include "kyt/KytSkinned.h"
#include "platform/vcl/Gdi.h"

class TForm;
class TPopupMenu;
class TZorbThemeManager;

enum TKytAppPerfectStyle : BYTE { asRect, asRoundRect, asRect3D };

enum TKytWindowButtonType : BYTE {
  wbClose,
  wbMaximize,
  wbMinimize,
  wbMDIClose,
  wbMDIRestore,
  wbMDIMinimize,
  wbMinToTray,
  wbChangeSkin
};

// The frame's private messages.
constexpr UINT MSG_TRAYNOTIFY = 32898;    // the tray icon's callback: lParam the mouse message
constexpr UINT MSG_PLACETOTRAY = 32899;   // the form goes to the tray
constexpr UINT MSG_RESTOREWINDOW = 32900; // the form comes back from the tray
constexpr UINT MSG_CHANGESKIN = 32901;    // the change-skin button was clicked
constexpr UINT kTrayIconID = 1006;

// One caption button: a plain object of the frame, which sets its flags and colours before each
// paint. Its rectangle is window-relative, rewritten by every paint and empty while disabled.
class TKytAppPerfectButton {
 public:
  TKytAppPerfectButton(TKytAppPerfectStyle Style, TKytWindowButtonType Type) : ButtonType(Type), Style(Style) {}

  void Draw(TForm* Form, HDC DC, const TRect& C, bool Active, TZorbThemeManager* Manager, TKytSkinElement* Element);
  // Sends the button's command to the form (or its maximised MDI child).
  void Click(TForm* Form);
  TRect ButtonRect(HWND Window, const TRect& C, int Index, TKytSkinElement* Element) const;

  TRect Rect;
  TKytWindowButtonType ButtonType;
  TKytAppPerfectStyle Style;
  TColor TextColor = 0;
  TColor HoverColor = 0;
  TColor InactiveColor = 0;
  bool Hover = false;
  bool Pressed = false;
  bool Enabled = true;
  bool Maximized = false;
  bool Minimized = false;

 private:
  // Picture base of the skin, theme part, frame-control kind, glyph and position of the type.
  struct Kind;
  static const Kind* KindOf(TKytWindowButtonType Type, bool Maximized, bool Minimized);
};

class TKytAppPerfect : public TKytSkinned<TComponent> {
 public:
  // The owner must be a form: its BorderIcons are emptied and its WindowProc hooked.
  explicit TKytAppPerfect(TComponent* AOwner);
  ~TKytAppPerfect() override;

  TKytAppPerfectStyle Style() const { return FStyle; }
  void SetStyle(TKytAppPerfectStyle Value);
  bool GetCloseBtn() const;
  void SetCloseBtn(bool Value);
  bool GetMaximizeBtn() const;
  void SetMaximizeBtn(bool Value);
  bool GetMinimizeBtn() const;
  void SetMinimizeBtn(bool Value);
  bool GetMinToTrayBtn() const;
  void SetMinToTrayBtn(bool Value);
  bool GetChangeSkinBtn() const;
  void SetChangeSkinBtn(bool Value);
  bool ShowIcon() const { return FShowIcon; }
  void SetShowIcon(bool Value);
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value);
  TFont* FontInactive() const { return FFontInactive; }
  void SetInactiveFont(TFont* Value);
  TColor ColorCaptionStart() const { return FColorCaptionStart; }
  void SetColorCaptionStart(TColor Value);
  TColor ColorCaptionFinish() const { return FColorCaptionFinish; }
  void SetColorCaptionFinish(TColor Value);
  TColor ColorBorder() const { return FColorBorder; }
  void SetColorBorder(TColor Value);
  // Takes the container's theme manager, if it has one, in place of the one it had.
  void SetSkinContainer(TKytSkinContainer* Value);
  TZorbThemeManager* ThemeManager() const { return FThemeManager; }
  void SetThemeManager(TZorbThemeManager* Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  const String& IconToolTip() const { return FIconToolTip; }
  void SetToolTip(const String& Value);

  bool IsActive() const { return FActive; }
  // Slot 0 close, 1 maximise or to tray, 2 minimise, 3 change skin, 4-6 MDI child.
  TKytAppPerfectButton* Button(int Slot) const { return FButtons[Slot]; }

  void PlaceToTrayWindow();
  void RestoreWindow();

  void Notification(TComponent* AComponent, TOperation Operation) override;

  TNotifyEvent OnFormResize;
  TNotifyEvent OnFormMove;
  TNotifyEvent OnChangeSkinClick;

 protected:
  void SkinChanged() override;
  void ThemaChanged(bool Flag) override;

 private:
  static constexpr int kSlots = 7;
  enum TKytLook { lkSkinned, lkFlat, lkSystem };

  TKytLook Look() const;
  void ApplyElementFonts();
  int GetCaptionHeight() const;
  int GetAllNonClientHeight() const;
  void ReadBorderSize();
  void SetRgn();
  void Repaint();
  void NewButton(int Slot, TKytWindowButtonType Type, bool Enabled = true);
  void FreeButton(int Slot);

  // Messages of the hooked WindowProc (Kytappperfect.cpp).
  void wndNewMeth(TMessage& Message);
  void CallSaved(TMessage& Message);
  TPoint WindowPoint(LPARAM ScreenPoint);
  int SlotAt(const TPoint& Point, int Last) const;
  void MyNCHitTest(TMessage& Message);
  void MyNCLButtonDown(TMessage& Message);
  void MyNCLButtonDblClick(TMessage& Message);
  void MyMouseMove(TMessage& Message);
  void MyLButtonUp(TMessage& Message);
  void MyNCMouseLeave();
  void MySysCommand(TMessage& Message);
  void MyShowWindow(TMessage& Message);
  void MyCaptionWrapper(TMessage& Message);
  void MyTrayNotify(TMessage& Message);
  void SendFrameToMDIParent();
  bool TrayMessage(DWORD Operation);

  // Painting (KytAppPerfectPaint.cpp).
  LRESULT MyNCPaint(HRGN Region);
  void DrawCaption(HDC DC, const TRect& C);
  void DrawButtons(HDC DC, const TRect& C);
  void DrawMDIChildButtons(HDC DC, const TRect& C);
  void DrawCaptionText(HDC DC, TRect C);
  void DrawBorders(HDC DC, const TRect& R);
  void PrepareButton(TKytAppPerfectButton* Button);

  TForm* FForm;
  TWndMethod FSavedWindowProc;
  int FBorderX = 0;
  int FBorderY = 0;
  DWORD FMajorVersion = 0;
  bool FActive = false;
  bool FCaptured = false;
  int FPressedSlot = -1;
  TKytAppPerfectButton* FButtons[kSlots] = {};

  TKytAppPerfectStyle FStyle = asRect;
  bool FShowIcon = false;
  TFont* FFont;
  TFont* FFontInactive;
  TColor FColorCaptionStart = clBtnHighlight;
  TColor FColorCaptionFinish = clBtnShadow;
  TColor FColorBorder = clBtnShadow;
  // No theme class in the binding: the frame opens its two with the theme manager it is given.
  TZorbThemeManager* FThemeManager = nullptr;
  TPopupMenu* FPopupMenu = nullptr;
  String FIconToolTip;
};

// The child of an fsMDIForm that its MDI buttons act on: its active MDI child, when that is
// maximised; else null.
TForm* ActiveMaximizedMDIChild(TForm* Form);

// The flat look's vertical gradient: row R.Top has exactly Start, each row one step further.
void GradientFillRect(HDC DC, const TRect& R, TColor Start, TColor Finish);
