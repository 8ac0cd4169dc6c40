// The skinned form frame: construction, properties, skin binding, the hooked window procedure,
// the caption buttons' mouse interaction and the tray mode.

#include "kyt/Kytappperfect.h"

#include <algorithm>
#include <utility>

#include "kyt/Zorbthememanager.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/Tray.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/CodePages.h"
#include "platform/win/VersionInfo.h"

namespace {

// Yields 0 when the version query fails, so callers can treat 0 as an unknown Windows version. The
// size field has to be filled in before the call, or GetVersionExA rejects the structure.
DWORD MajorVersion() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  return GetVersionExA(&info) ? info.dwMajorVersion : 0;
}

// Climbs the Parent chain and stops at the nearest ancestor that is a form; panels and other
// controls on the way are skipped. Null when the chain ends without one.
TForm* FrameFormOf(TForm* Child) {
  for (TWinControl* parent = Child->Parent(); parent; parent = parent->Parent())
    if (auto* form = dynamic_cast<TForm*>(parent)) return form;
  return nullptr;
}

}  // namespace

// Accepts a null Form. Null also comes back when there is no active child or the active child is
// not maximized.
TForm* ActiveMaximizedMDIChild(TForm* Form) {
  TForm* child = Form ? Form->ActiveMDIChild() : nullptr;
  return child && child->WindowState() == wsMaximized ? child : nullptr;
}

// AOwner must be a TForm: the cast result is dereferenced in the first statement of the body. The
// component hooks that form and owns its two fonts and its buttons, but not the form.
TKytAppPerfect::TKytAppPerfect(TComponent* AOwner)
    : TKytSkinned(AOwner, u"TKytAppPerfect"),
      FForm(dynamic_cast<TForm*>(AOwner)),
      FFont(new TFont),
      FFontInactive(new TFont) {
  // Removes the system's own caption icons, since the buttons in FButtons take their place.
  FForm->SetBorderIcons({});
  FMajorVersion = MajorVersion();
  // Slots 4 to 6 are filled here only, and only for an MDI frame. Slots 0 to 3 hold the form's own
  // caption buttons and change through the Set...Btn properties.
  if (FForm->FormStyle() == fsMDIForm) {
    NewButton(4, wbMDIClose);
    NewButton(5, wbMDIRestore);
    NewButton(6, wbMDIMinimize);
    FButtons[5]->Maximized = true;
  }
  // The old procedure must be saved before the hook goes in, because CallSaved forwards to it. The
  // lambda holds this, so the hook must not outlive the component.
  FSavedWindowProc = FForm->WindowProc;
  FForm->WindowProc = [this](TMessage& Message) { wndNewMeth(Message); };
  FIconToolTip = FForm->Caption();
  PublishFont(u"Font", &TKytAppPerfect::Font, &TKytAppPerfect::SetFont);
  PublishFont(u"FontInactive", &TKytAppPerfect::FontInactive, &TKytAppPerfect::SetInactiveFont);
  SetCloseBtn(true);
  SetRgn();
  Repaint();
}

TKytAppPerfect::~TKytAppPerfect() {
  // Closes the theme classes while the manager can still be reached through FThemeManager.
  SetThemeManager(nullptr);
  // A form being destroyed has already lost its WindowProc.
  if (!(FForm->ComponentState() & csDestroying)) FForm->WindowProc = FSavedWindowProc;
  for (TKytAppPerfectButton*& button : FButtons) delete std::exchange(button, nullptr);
  delete FFont;
  delete FFontInactive;
}

// A skin element outranks the style: with one present, even asRect3D gives lkSkinned. Without one,
// asRect3D gives lkSystem and other styles lkFlat.
TKytAppPerfect::TKytLook TKytAppPerfect::Look() const {
  if (Element()) return lkSkinned;
  return FStyle == asRect3D ? lkSystem : lkFlat;
}

// Properties.

void TKytAppPerfect::SetStyle(TKytAppPerfectStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  for (TKytAppPerfectButton* button : FButtons)
    if (button) button->Style = Value;
  // The region depends on the style, since an unskinned asRect3D form drops the rectangular region
  // that other bordered forms get, so it is rebuilt before painting.
  SetRgn();
  Repaint();
}

void TKytAppPerfect::SetShowIcon(bool Value) {
  if (Value == FShowIcon) return;
  FShowIcon = Value;
  Repaint();
}

void TKytAppPerfect::SetFont(TFont* Value) {
  // Copies the settings into the owned font instead of keeping the pointer, so the caller still
  // owns Value.
  FFont->Assign(Value);
  Repaint();
}

void TKytAppPerfect::SetInactiveFont(TFont* Value) {
  FFontInactive->Assign(Value);
  Repaint();
}

void TKytAppPerfect::SetColorCaptionStart(TColor Value) {
  FColorCaptionStart = Value;
  Repaint();
}

void TKytAppPerfect::SetColorCaptionFinish(TColor Value) {
  FColorCaptionFinish = Value;
  Repaint();
}

void TKytAppPerfect::SetColorBorder(TColor Value) {
  FColorBorder = Value;
  Repaint();
}

void TKytAppPerfect::SetPopupMenu(TPopupMenu* Value) {
  FPopupMenu = Value;
  // Asks to be told when the menu is freed, so that Notification can clear FPopupMenu before a
  // right click on the tray icon uses it.
  if (Value) Value->FreeNotification(this);
}

void TKytAppPerfect::SetToolTip(const String& Value) {
  FIconToolTip = Value;
  TrayMessage(NIM_MODIFY);
}

// Caption buttons: minimise and maximise come as a pair, the missing one shown disabled.

void TKytAppPerfect::NewButton(int Slot, TKytWindowButtonType Type, bool Enabled) {
  // A slot owns its button, so a previous one is deleted before being replaced; an empty slot is
  // fine, as deleting null does nothing.
  delete FButtons[Slot];
  FButtons[Slot] = new TKytAppPerfectButton(FStyle, Type);
  FButtons[Slot]->Enabled = Enabled;
}

void TKytAppPerfect::FreeButton(int Slot) { delete std::exchange(FButtons[Slot], nullptr); }

// A disabled button is only a placeholder in the minimize and maximize pair, so these getters
// report it as off. Slot 1 is shared by maximize and minimize-to-tray, hence the extra type checks
// below.
bool TKytAppPerfect::GetCloseBtn() const { return FButtons[0] && FButtons[0]->Enabled; }
bool TKytAppPerfect::GetMinimizeBtn() const { return FButtons[2] && FButtons[2]->Enabled; }
bool TKytAppPerfect::GetChangeSkinBtn() const { return FButtons[3] && FButtons[3]->Enabled; }
bool TKytAppPerfect::GetMaximizeBtn() const {
  return FButtons[1] && FButtons[1]->Enabled && FButtons[1]->ButtonType == wbMaximize;
}
bool TKytAppPerfect::GetMinToTrayBtn() const {
  return FButtons[1] && FButtons[1]->Enabled && FButtons[1]->ButtonType == wbMinToTray;
}

// Close is the base of the set: the other setters refuse to add a button while slot 0 is empty.
// Turning it off is therefore ignored while slot 1 or 2 is filled.
void TKytAppPerfect::SetCloseBtn(bool Value) {
  if (Value) {
    if (!FButtons[0]) NewButton(0, wbClose);
  } else if (!FButtons[1] && !FButtons[2]) {
    FreeButton(0);
  }
  Repaint();
}

void TKytAppPerfect::SetMaximizeBtn(bool Value) {
  if (Value && !FButtons[0]) return;
  if (FButtons[1] && FButtons[1]->ButtonType == wbMinToTray) FreeButton(1);
  if (Value) {
    if (FButtons[1]) {
      FButtons[1]->Enabled = true;
    } else {
      NewButton(1, wbMaximize);
    }
    // Adds the greyed partner. With only a close button, SetMaximizeBtn(true) leaves slot 1
    // enabled and slot 2 disabled.
    if (!FButtons[2]) NewButton(2, wbMinimize, false);
  } else if (FButtons[1] && FButtons[2]) {
    // If minimize is in use, maximize is only greyed. If minimize was just the greyed partner,
    // nothing in the pair is active any more and both slots are emptied.
    if (FButtons[2]->Enabled) {
      FButtons[1]->Enabled = false;
    } else {
      FreeButton(1);
      FreeButton(2);
    }
  }
  Repaint();
}

void TKytAppPerfect::SetMinimizeBtn(bool Value) {
  if (Value && !FButtons[0]) return;
  if (Value) {
    if (FButtons[2]) {
      FButtons[2]->Enabled = true;
    } else {
      NewButton(2, wbMinimize);
    }
    if (!FButtons[1]) NewButton(1, wbMaximize, false);
  } else if (FButtons[2] && FButtons[1]) {
    // A tray button needs no partner. With it in slot 1, switching minimize off empties slot 2 and
    // leaves the tray button standing; with an enabled maximize there, minimize is greyed instead.
    const bool toTray = FButtons[1]->ButtonType == wbMinToTray;
    if (FButtons[1]->Enabled && !toTray) {
      FButtons[2]->Enabled = false;
    } else {
      FreeButton(2);
      if (!toTray) FreeButton(1);
    }
  }
  Repaint();
}

void TKytAppPerfect::SetMinToTrayBtn(bool Value) {
  if (Value && !FButtons[0]) return;
  if (FButtons[1] && (FButtons[1]->ButtonType == wbMinToTray) == Value) return;
  FreeButton(1);
  if (Value) {
    NewButton(1, wbMinToTray);
    // A disabled minimize was there only as the partner of maximize, which has just gone, so it
    // goes too. An enabled one stays beside the tray button.
    if (FButtons[2] && !FButtons[2]->Enabled) FreeButton(2);
  } else if (FButtons[2] && FButtons[2]->Enabled) {
    // Minimize is still in use and has lost its neighbour, so a greyed maximize fills slot 1 to
    // restore the pair.
    NewButton(1, wbMaximize, false);
  }
  Repaint();
}

void TKytAppPerfect::SetChangeSkinBtn(bool Value) {
  if (Value && !FButtons[0]) return;
  if (Value) {
    if (!FButtons[3]) NewButton(3, wbChangeSkin);
  } else {
    FreeButton(3);
  }
  Repaint();
}

// Skin binding.

void TKytAppPerfect::ApplyElementFonts() {
  // Element font 0 serves the active caption and font 1 the inactive one. A font the element lacks
  // leaves the current setting as it was.
  TKytSkinElement* element = Element();
  if (!element) return;
  if (TFont* font = element->GetFont(0)) FFont->Assign(font);
  if (TFont* font = element->GetFont(1)) FFontInactive->Assign(font);
}

void TKytAppPerfect::SetSkinContainer(TKytSkinContainer* Value) {
  if (Value == SkinContainer()) return;
  // Lets go of the old container's manager first, so a new container without a manager does not
  // leave the old one attached.
  if (SkinContainer()) SetThemeManager(nullptr);
  if (Value && Value->ThemeManager()) SetThemeManager(Value->ThemeManager());
  TKytSkinned::SetSkinContainer(Value);
}

void TKytAppPerfect::SkinChanged() {
  ApplyElementFonts();
  // The steps below need the window handle, which a form under destruction should no longer be
  // asked for.
  if (FForm->ComponentState() & csDestroying) return;
  SetRgn();
  Repaint();
}

void TKytAppPerfect::SetThemeManager(TZorbThemeManager* Value) {
  // Keeps the window and button classes in step with the manager: removed from the old one before
  // the switch, added to the new one after it. Null just detaches.
  if (Value == FThemeManager) return;
  if (FThemeManager) {
    FThemeManager->RemoveClass(u"window");
    FThemeManager->RemoveClass(u"button");
  }
  FThemeManager = Value;
  if (FThemeManager) {
    FThemeManager->FreeNotification(this);
    FThemeManager->AddClass(u"window");
    FThemeManager->AddClass(u"button");
  }
}

void TKytAppPerfect::ThemaChanged(bool Flag) {
  if (Flag) {
    SetThemeManager(SkinContainer() ? SkinContainer()->ThemeManager() : nullptr);
    // SetThemeManager returns early when the manager is unchanged, so the classes are added here
    // to cover that case.
    if (FThemeManager) {
      FThemeManager->AddClass(u"window");
      FThemeManager->AddClass(u"button");
    }
  }
  Repaint();
}

void TKytAppPerfect::Notification(TComponent* AComponent, TOperation Operation) {
  // Tested ahead of the inherited call, because the comparison needs SkinContainer() to still name
  // the component that is leaving.
  if (Operation == opRemove && AComponent && AComponent == SkinContainer()) SetThemeManager(nullptr);
  TKytSkinned::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
  // A manager being freed has closed its classes already.
  if (AComponent == FThemeManager) FThemeManager = nullptr;
}

// Geometry.

void TKytAppPerfect::ReadBorderSize() {
  // Sizable forms and fixed ones have different frame widths. The results are cached in FBorderX
  // and FBorderY, which the height and mouse calculations read, so SetRgn refreshes them each time
  // it runs.
  const bool thick = (GetWindowLong(FForm->Handle(), GWL_STYLE) & WS_THICKFRAME) != 0;
  FBorderX = GetSystemMetrics(thick ? SM_CXFRAME : SM_CXDLGFRAME);
  FBorderY = GetSystemMetrics(thick ? SM_CYFRAME : SM_CYDLGFRAME);
}

int TKytAppPerfect::GetCaptionHeight() const {
  const bool tool = (GetWindowLong(FForm->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
  // Relies on FBorderY having been read. With a border of 4 and a caption metric of 23 the result
  // is 4 + 23 - 1 = 26.
  return FBorderY + GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION) - 1;
}

int TKytAppPerfect::GetAllNonClientHeight() const {
  if (FForm->WindowState() == wsMinimized) return 0;
  return GetCaptionHeight() + (FForm->Menu() ? GetSystemMetrics(SM_CYMENU) : 0);
}

void TKytAppPerfect::SetRgn() {
  HWND window = FForm->Handle();
  const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
  ReadBorderSize();
  // Two cases want no rectangular region: the unskinned 3D style and a form with neither border
  // nor dialog frame. An empty or complex region already set on the window is left alone there.
  if ((FStyle == asRect3D && !Element()) || !(style & (WS_BORDER | WS_DLGFRAME))) {
    HRGN current = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(window, current);
    DeleteObject(current);
    if (kind != NULLREGION && kind != COMPLEXREGION) SetWindowRgn(window, nullptr, FALSE);
  } else {
    // Windows owns the region once SetWindowRgn has accepted it, so it must not be deleted here.
    SetWindowRgn(window, CreateRectRgn(0, 0, FForm->Width(), FForm->Height()), TRUE);
  }
}

void TKytAppPerfect::Repaint() {
  if (FForm->ComponentState() & csDestroying) return;
  // The value 1 is the WM_NCPAINT convention for the whole frame, not a real region handle.
  MyNCPaint(reinterpret_cast<HRGN>(1));
}

// The hooked window procedure.

void TKytAppPerfect::CallSaved(TMessage& Message) { FSavedWindowProc(Message); }

void TKytAppPerfect::wndNewMeth(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DESTROY:
      // The icon is removed while the window handle that identifies it still exists.
      TrayMessage(NIM_DELETE);
      CallSaved(Message);
      return;
    case WM_MOVE:
      if (OnFormMove) OnFormMove(this);
      Message.Result = 0;
      return;
    case WM_SIZE:
      MyShowWindow(Message);
      if (OnFormResize) OnFormResize(this);
      return;
    case WM_SETTEXT:
    case WM_NCACTIVATE:
      MyCaptionWrapper(Message);
      return;
    case WM_NCHITTEST:
      MyNCHitTest(Message);
      return;
    case WM_NCPAINT:
      Message.Result = MyNCPaint(reinterpret_cast<HRGN>(Message.WParam));
      return;
    case WM_NCLBUTTONDOWN:
      MyNCLButtonDown(Message);
      return;
    case WM_NCLBUTTONDBLCLK:
      MyNCLButtonDblClick(Message);
      return;
    case WM_SYSCOMMAND:
      MySysCommand(Message);
      return;
    case WM_MOUSEMOVE:
      MyMouseMove(Message);
      return;
    case WM_LBUTTONUP:
      MyLButtonUp(Message);
      return;
    case WM_NCMOUSELEAVE:
      MyNCMouseLeave();
      return;
    case MSG_TRAYNOTIFY:
      MyTrayNotify(Message);
      Message.Result = 0;
      return;
    case MSG_PLACETOTRAY:
      PlaceToTrayWindow();
      Message.Result = 0;
      return;
    case MSG_RESTOREWINDOW:
      RestoreWindow();
      Message.Result = 0;
      return;
    case MSG_CHANGESKIN:
      if (OnChangeSkinClick) OnChangeSkinClick(this);
      Message.Result = 0;
      return;
    default:
      CallSaved(Message);
  }
}

TPoint TKytAppPerfect::WindowPoint(LPARAM ScreenPoint) {
  // The casts to SHORT keep the sign: on a monitor left of the primary one, x = -10 arrives as
  // 65526 in the low word.
  const TPoint client = FForm->ScreenToClient({static_cast<SHORT>(LOWORD(ScreenPoint)), static_cast<SHORT>(HIWORD(ScreenPoint))});
  // Converts to coordinates from the window's corner, in which the button rectangles are kept.
  // With FBorderX 4 and a non-client height of 26, client point (10, -15) becomes (14, 11).
  return {client.X + FBorderX, client.Y + GetAllNonClientHeight()};
}

int TKytAppPerfect::SlotAt(const TPoint& Point, int Last) const {
  for (int slot = 0; slot <= Last; ++slot)
    if (FButtons[slot] && FButtons[slot]->Rect.Contains(Point)) return slot;
  return -1;
}

void TKytAppPerfect::MyNCHitTest(TMessage& Message) {
  // Asks the form's default handler with a separate message, so the standard answer is known
  // before it is overridden for buttons.
  TMessage query{WM_NCHITTEST, Message.WParam, Message.LParam, 0};
  FForm->DefaultHandler(query);
  Message.Result = query.Result;
  if (query.Result != HTCAPTION && query.Result != HTMENU) return;
  if (!FCaptured) {
    // Leave tracking is one-shot, so it is requested again on each hit test. It brings the
    // WM_NCMOUSELEAVE that clears the hover look.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_NONCLIENT | TME_LEAVE, FForm->Handle(), 0};
    TrackMouseEvent(&track);
  }
  const TPoint point = WindowPoint(Message.LParam);
  bool changed = false;
  for (int slot = 0; slot < 4; ++slot) {
    if (!FButtons[slot]) continue;
    const bool hover = FButtons[slot]->Rect.Contains(point);
    changed = changed || hover != FButtons[slot]->Hover;
    FButtons[slot]->Hover = hover;
  }
  // Hit tests arrive with nearly every mouse move, so the frame is redrawn only when some hover
  // state has flipped.
  if (changed) Repaint();
  // HTBORDER marks a button hit. MyNCLButtonDown looks for that code, and Windows does not start a
  // caption drag from it.
  if (SlotAt(point, kSlots - 1) >= 0) Message.Result = HTBORDER;
}

void TKytAppPerfect::MyNCLButtonDown(TMessage& Message) {
  const int slot = Message.WParam == static_cast<WPARAM>(HTBORDER) ? SlotAt(WindowPoint(Message.LParam), kSlots - 1) : -1;
  if (slot < 0) {
    CallSaved(Message);
    return;
  }
  FButtons[slot]->Pressed = true;
  FCaptured = true;
  FPressedSlot = slot;
  // With capture, later moves and the release arrive as client messages even when the cursor is
  // outside the window, which is where MyMouseMove and MyLButtonUp take over.
  SetCapture(FForm->Handle());
  Repaint();
  Message.Result = 0;
}

void TKytAppPerfect::MyMouseMove(TMessage& Message) {
  if (!FCaptured || FPressedSlot < 0 || !FButtons[FPressedSlot]) {
    CallSaved(Message);
    return;
  }
  // These messages carry client coordinates, so a point in the caption has a negative y and needs
  // the signed cast before the offset is added.
  const TPoint point{static_cast<SHORT>(Message.LParamLo()) + FBorderX,
                     static_cast<SHORT>(Message.LParamHi()) + GetAllNonClientHeight()};
  TKytAppPerfectButton* button = FButtons[FPressedSlot];
  const bool inside = button->Rect.Contains(point);
  // Dragging off the button lifts it and dragging back presses it again; a redraw happens only on
  // that change.
  if (inside != button->Pressed) {
    button->Pressed = inside;
    Repaint();
  }
  Message.Result = 0;
}

void TKytAppPerfect::MyLButtonUp(TMessage& Message) {
  if (!FCaptured) {
    CallSaved(Message);
    return;
  }
  ReleaseCapture();
  const TPoint point{static_cast<SHORT>(Message.LParamLo()) + FBorderX,
                     static_cast<SHORT>(Message.LParamHi()) + GetAllNonClientHeight()};
  FCaptured = false;
  if (FPressedSlot >= 0 && FButtons[FPressedSlot]) {
    TKytAppPerfectButton* button = FButtons[FPressedSlot];
    // Released off the button after no move: its pressed look must not stay.
    const bool inside = button->Rect.Contains(point);
    button->Pressed = false;
    if (inside) button->Click(FForm);
  }
  FPressedSlot = -1;
  // No hit tests run during capture, so the hover flags are out of date and are recomputed from
  // the release point.
  for (int slot = 0; slot < 4; ++slot)
    if (FButtons[slot]) FButtons[slot]->Hover = FButtons[slot]->Rect.Contains(point);
  Repaint();
  Message.Result = 0;
}

void TKytAppPerfect::MyNCMouseLeave() {
  // A leave during a press is not the end of it: the captured button still decides the outcome on
  // release.
  if (FCaptured) return;
  for (int slot = 0; slot < 4; ++slot) {
    if (FButtons[slot] && FButtons[slot]->Hover) {
      FButtons[slot]->Hover = false;
      Repaint();
    }
  }
}

void TKytAppPerfect::MyNCLButtonDblClick(TMessage& Message) {
  Message.Result = 0;
  RECT window{};
  GetWindowRect(FForm->Handle(), &window);
  const int y = static_cast<SHORT>(HIWORD(Message.LParam));
  TKytAppPerfectButton* maximize = FButtons[1];
  // Only the caption band counts, not the menu below it: with the window top at 100 and a caption
  // height of 26, y may be at most 126. A greyed maximize or a tray button in slot 1 leaves the
  // double click without effect.
  if (y <= window.top + GetCaptionHeight() && maximize && maximize->ButtonType == wbMaximize && maximize->Enabled)
    maximize->Click(FForm);
}

void TKytAppPerfect::MySysCommand(TMessage& Message) {
  const WPARAM command = Message.WParam;
  const bool maximized = (GetWindowLong(FForm->Handle(), GWL_STYLE) & WS_MAXIMIZE) != 0;
  // SC_KEYMENU is swallowed in every state, the numeric codes only while the form is maximized.
  // For example, 0xF008 passes through on a restored form and stops here on a maximized one.
  if (command == SC_KEYMENU || (maximized && (command == 0xF012 || (command >= 0xF000 && command <= 0xF00F)))) {
    Message.Result = 0;
    return;
  }
  CallSaved(Message);
}

void TKytAppPerfect::SendFrameToMDIParent() {
  if (FForm->FormStyle() != fsMDIChild) return;
  if (TForm* frame = FrameFormOf(FForm)) frame->Perform(WM_NCPAINT, 1, 0);
}

void TKytAppPerfect::MyShowWindow(TMessage& Message) {
  // Must come first, as it also refreshes the border sizes used for the bounds below.
  SetRgn();
  switch (Message.WParam) {
    case SIZE_MAXIMIZED:
      if (FForm->FormStyle() == fsMDIChild) {
        SendFrameToMDIParent();
      } else {
        // Pushes the frame just outside the work area: with an area of 1920 by 1040 at the origin
        // and borders of 4, the form goes to (-4, -4) with a size of 1928 by 1048. The taskbar
        // stays uncovered.
        FForm->SetBounds(Screen->WorkAreaLeft() - FBorderX, Screen->WorkAreaTop() - FBorderY,
                         Screen->WorkAreaWidth() + 2 * FBorderX, Screen->WorkAreaHeight() + 2 * FBorderY);
      }
      // After the new bounds: their own WM_SIZE may report a restored window.
      if (FButtons[1]) FButtons[1]->Maximized = true;
      break;
    case SIZE_MINIMIZED:
      if (FButtons[1]) FButtons[1]->Maximized = false;
      if (FButtons[2]) FButtons[2]->Minimized = true;
      SendFrameToMDIParent();
      Repaint();
      break;
    case SIZE_RESTORED:
      if (FButtons[1]) FButtons[1]->Maximized = false;
      if (FButtons[2]) FButtons[2]->Minimized = false;
      if (FButtons[2]) SendFrameToMDIParent();
      Repaint();
      break;
    default:
      break;
  }
  CallSaved(Message);
}

void TKytAppPerfect::MyCaptionWrapper(TMessage& Message) {
  if (Message.Msg == WM_NCACTIVATE) FActive = Message.WParam != 0;
  HWND window = FForm->Handle();
  const LONG style = GetWindowLong(window, GWL_STYLE);
  // The standard handling of these messages would draw the system caption over the skinned one.
  // Without WS_VISIBLE it sees a hidden window and draws nothing; the style is put back before the
  // frame is repainted.
  SetWindowLong(window, GWL_STYLE, style & ~static_cast<LONG>(WS_VISIBLE));
  CallSaved(Message);
  SetWindowLong(window, GWL_STYLE, style);
  Repaint();
  if (TForm* child = FForm->ActiveMDIChild()) child->Perform(WM_NCPAINT, 1, 0);
}

// Tray.

bool TKytAppPerfect::TrayMessage(DWORD Operation) {
  // Avoids creating a window just to address a tray icon, for instance when the tooltip is set
  // early.
  if (!FForm->HandleAllocated()) return false;
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof(data);
  data.hWnd = FForm->Handle();
  data.uID = kTrayIconID;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = MSG_TRAYNOTIFY;
  if (Operation == NIM_MODIFY) {
    data.hIcon = FForm->Icon()->Handle();
    // At most 127 characters of the tip, in the ANSI page.
    const int length = std::min<int>(static_cast<int>(FIconToolTip.size()), 127);
    const int bytes = WideCharToMultiByte(CP_ACP, 0, FIconToolTip.c_str(), length, data.szTip, 127, nullptr, nullptr);
    // A failed conversion returns 0 and so gives an empty tip; a five-letter ASCII tip converts to
    // 5 bytes and is ended at index 5.
    data.szTip[std::clamp(bytes, 0, 127)] = 0;
  }
  return Shell_NotifyIconA(Operation, &data) != FALSE;
}

void TKytAppPerfect::PlaceToTrayWindow() {
  TrayMessage(NIM_ADD);
  // NIM_ADD registers the icon without picture or tip, because TrayMessage fills those in only for
  // NIM_MODIFY. Both calls are needed, in this order.
  TrayMessage(NIM_MODIFY);
  ShowWindow(FForm->Handle(), SW_HIDE);
  ShowWindow(Application->Handle(), SW_HIDE);
}

void TKytAppPerfect::RestoreWindow() {
  TrayMessage(NIM_DELETE);
  ShowWindow(FForm->Handle(), SW_RESTORE);
  ShowWindow(Application->Handle(), SW_RESTORE);
  SetForegroundWindow(Application->Handle());
}

void TKytAppPerfect::MyTrayNotify(TMessage& Message) {
  // In a tray callback LParam holds the mouse message. A left click restores the form; a right
  // click opens the menu, or restores the form too if there is no menu or the cursor position
  // cannot be read.
  if (Message.LParam == WM_LBUTTONUP) {
    RestoreWindow();
  } else if (Message.LParam == WM_RBUTTONUP) {
    POINT cursor{};
    if (FPopupMenu && GetCursorPos(&cursor)) {
      FPopupMenu->SetPopupComponent(FForm);
      // The form must be in the foreground before the menu opens, or the menu would not close when
      // the user clicks elsewhere.
      SetForegroundWindow(FForm->Handle());
      FPopupMenu->Popup(cursor.x, cursor.y);
    } else {
      RestoreWindow();
    }
  }
}
