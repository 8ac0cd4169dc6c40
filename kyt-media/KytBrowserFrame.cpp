/*
 * Holds free functions and small helpers for a browser made of a folder tree, a file list and a
 * combo box. They cover the tree's width in pixels or percent, colours, fonts by file attribute, a
 * device-change hook on the owner form and the shell's context menu. StoreBrowserColor only
 * records a colour; ApplyBrowserColor has to follow before the controls get it. The control
 * pointers of the colour functions may be null, and such controls are skipped.
 */
#include "kyt-media/KytBrowserFrame.h"

#include <algorithm>

#include "kyt-media/ShellItemIds.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kyttreeview.h"
#include "platform/com/ComPtr.h"
#include "platform/shell/ContextMenu.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/MessageHooks.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/Colors.h"

// A percentage is stored as a negative number: -30 with a room of 600 gives 30 * 600 / 100 = 180
// pixels. Values below -100 count as 100 percent.
int TBrowserTreeWidth::Pixels(int width, int nonClientWidth) const {
  if (!Percent) return Stored;
  return std::min(-Stored, 100) * Room(width, nonClientWidth) / 100;
}

// Takes over the width the tree has now, so that the stored value follows it: in percent mode 180
// pixels in a room of 600 become -30. A negative treeWidth keeps the stored value, and so does a
// room of 0 in percent mode, which would otherwise divide by zero.
int TBrowserTreeWidth::Read(int treeWidth, int width, int nonClientWidth) {
  if (treeWidth < 0) return Stored;
  if (!Percent) return Stored = treeWidth;
  const int room = Room(width, nonClientWidth);
  if (room != 0) Stored = treeWidth * -100 / room;
  return Stored;
}

// Compares with the tree's present width, through Read, and not with the value last written. When
// false is returned, pixels is left untouched.
bool TBrowserTreeWidth::Write(int value, int treeWidth, int width, int nonClientWidth,
                              int& pixels) {
  if (value == Read(treeWidth, width, nonClientWidth)) return false;
  Stored = value;
  Percent = value < 0;
  pixels = Percent ? Pixels(width, nonClientWidth) : std::min(value, width);
  return true;
}

TColor ShadeColor(TColor color, int amount) {
  const COLORREF rgb = ColorToRGB(color);
  const auto lower = [amount](BYTE channel) {
    // Stops at 0, since a BYTE would wrap: 30 less 50 would become 236.
    return static_cast<BYTE>(channel < amount ? 0 : channel - amount);
  };
  return static_cast<TColor>(
      RGB(lower(GetRValue(rgb)), lower(GetGValue(rgb)), lower(GetBValue(rgb))));
}

// The border has the face's colour at rest and so does not stand out; pressed differs from active
// only by a darker border, 80 against 50 off each channel.
void ApplyFlatButtonColors(TKytButton* button, TColor face) {
  if (button == nullptr) return;
  button->SetFaceColor(face);
  button->SetBorderColor(face);
  button->SetActiveBorderColor(ShadeColor(face, 50));
  button->SetActiveFaceColor(ShadeColor(face, 15));
  button->SetDownFaceColor(ShadeColor(face, 15));
  button->SetDownBorderColor(ShadeColor(face, 80));
}

void ApplyBrowserColor(const TBrowserColors& c, TBrowserColor which, TKytListView* list,
                       TKytTreeView* tree, TKytComboBox* combo) {
  switch (which) {
    case TBrowserColor::Border:
      if (list) list->SetBorderColor(c.Border);
      if (tree) tree->SetColorBorder(c.Border);
      if (combo) combo->SetBorderColor(c.Border);
      break;
    case TBrowserColor::BorderAct:
      if (list) list->SetActBorderColor(c.BorderAct);
      if (tree) tree->SetColorBorderActive(c.BorderAct);
      if (combo) combo->SetActBorderColor(c.BorderAct);
      break;
    case TBrowserColor::Window:
      if (list) list->SetBackColor(c.Window);
      if (tree) tree->SetColorBack(c.Window);
      if (combo) combo->SetFaceColor(c.Window);
      break;
    case TBrowserColor::WindowAct:
      if (list) list->SetActBackColor(c.WindowAct);
      if (tree) tree->SetColorBackActive(c.WindowAct);
      if (combo) combo->SetActFaceColor(c.WindowAct);
      break;
    case TBrowserColor::Face:
      if (list) {
        list->SetHeaderColor(c.Face);
        list->SetScrollFaceColor(c.Face);
      }
      if (tree) tree->SetColorScrollFace(c.Face);
      if (combo) combo->SetBtnFaceColor(c.Face);
      break;
    case TBrowserColor::FaceEnd:
      if (list) {
        list->SetHeaderColorEnd(c.FaceEnd);
        list->SetScrollFaceColorEnd(c.FaceEnd);
      }
      if (tree) tree->SetColorScrollFaceEnd(c.FaceEnd);
      if (combo) combo->SetBtnFaceColorEnd(c.FaceEnd);
      break;
    case TBrowserColor::FaceAct:
      if (list) {
        list->SetActHeaderColor(c.FaceAct);
        list->SetActScrollFaceColor(c.FaceAct);
      }
      if (tree) tree->SetColorScrollFaceActive(c.FaceAct);
      if (combo) combo->SetActBtnFaceColor(c.FaceAct);
      break;
    case TBrowserColor::FaceActEnd:
      if (list) {
        list->SetActHeaderColorEnd(c.FaceActEnd);
        list->SetActScrollFaceColorEnd(c.FaceActEnd);
      }
      if (tree) tree->SetColorScrollFaceActiveEnd(c.FaceActEnd);
      if (combo) combo->SetActBtnFaceColorEnd(c.FaceActEnd);
      break;
    case TBrowserColor::FaceDown:
      if (list) list->SetDownScrollFaceColor(c.FaceDown);
      if (tree) tree->SetColorScrollFaceDown(c.FaceDown);
      if (combo) combo->SetDownBtnFaceColor(c.FaceDown);
      break;
    case TBrowserColor::FaceDownEnd:
      if (list) list->SetDownScrollFaceColorEnd(c.FaceDownEnd);
      if (tree) tree->SetColorScrollFaceDownEnd(c.FaceDownEnd);
      if (combo) combo->SetDownBtnFaceColorEnd(c.FaceDownEnd);
      break;
  }
}

void ApplyBrowserColors(const TBrowserColors& colors, TKytListView* list, TKytTreeView* tree,
                        TKytComboBox* combo) {
  // Relies on the enum running without gaps up to FaceDownEnd; a value added after it would not be
  // applied.
  for (int i = 0; i <= static_cast<int>(TBrowserColor::FaceDownEnd); ++i)
    ApplyBrowserColor(colors, static_cast<TBrowserColor>(i), list, tree, combo);
}

bool StoreBrowserColor(TBrowserColors& c, TBrowserColor which, TColor value) {
  // The order must match TBrowserColor, whose value is the index here.
  TColor* fields[] = {&c.Border,  &c.BorderAct,  &c.Window,   &c.WindowAct, &c.Face,
                      &c.FaceEnd, &c.FaceAct,    &c.FaceActEnd, &c.FaceDown, &c.FaceDownEnd};
  TColor& field = *fields[static_cast<int>(which)];
  if (field == value) return false;
  field = value;
  return true;
}

void ApplyAttributeFont(TCanvas* canvas, DWORD attributes) {
  TFont* font = canvas->Font();
  if (attributes & FILE_ATTRIBUTE_READONLY) font->SetColor(clGrayText);
  if (attributes & FILE_ATTRIBUTE_HIDDEN) font->SetStyle(font->Style() << fsStrikeOut);
  // Tested last, so a file both read-only and system gets clHighlight; the strike-out for hidden
  // stays with either colour.
  if (attributes & FILE_ATTRIBUTE_SYSTEM) font->SetColor(clHighlight);
}

void TOwnerFormHook::Install(TComponent* owner, std::function<void(TMessage&)> onDeviceChange) {
  // Drops the earlier hook first, so one object holds one hook at most, and none when owner is not
  // a form.
  Remove();
  auto* form = dynamic_cast<TCustomForm*>(owner);
  if (form == nullptr) return;
  form_ = form;
  id_ = AddMessageHook(form, [call = std::move(onDeviceChange)](TMessage& Message) {
    if (Message.Msg == WM_DEVICECHANGE && call) call(Message);
    return false;  // the form's own procedure always runs too
  });
}

void TOwnerFormHook::Remove() {
  if (form_ == nullptr) return;
  RemoveMessageHook(form_, id_);
  form_ = nullptr;
}

// Gets a menu for one row, or for the listed folder when rowRelative is null, and runs the chosen
// command. True means that a menu was obtained, even if no command was chosen.
bool ShowShellContextMenu(TKytListView* list, HWND owner, IShellFolder* desktop,
                          IShellFolder* current, LPCITEMIDLIST rowRelative, LPCITEMIDLIST folder,
                          TPoint mousePos) {
  ComPtr<IContextMenu> menu;
  if (rowRelative != nullptr) {
    if (current)
      current->GetUIObjectOf(owner, 1, &rowRelative, IID_IContextMenu, nullptr,
                             reinterpret_cast<void**>(menu.ReleaseAndGetAddressOf()));
  } else if (folder != nullptr) {
    // The listed folder itself, asked of its parent.
    const int count = PidlItemCount(folder);
    // GetUIObjectOf takes an item relative to its parent, so a folder of 3 ids is split into a
    // prefix of 2 and the last id. With 1 id the desktop itself is the parent.
    LPITEMIDLIST parentList = count > 1 ? CopyPidlPrefix(folder, count - 1) : nullptr;
    ComPtr<IShellFolder> parent;
    if (count == 1) {
      parent = desktop;
    } else if (parentList) {
      desktop->BindToObject(parentList, nullptr, IID_IShellFolder,
                            reinterpret_cast<void**>(parent.ReleaseAndGetAddressOf()));
    }
    LPCITEMIDLIST last = GetLastItemID(folder);
    if (parent && last)
      parent->GetUIObjectOf(owner, 1, &last, IID_IContextMenu, nullptr,
                            reinterpret_cast<void**>(menu.ReleaseAndGetAddressOf()));
    DisposePIDL(parentList);
  }
  if (!menu) return false;
  HMENU popup = CreatePopupMenu();
  // Ids start at 1 because TrackPopupMenu returns 0 when nothing is chosen.
  menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL);
  const TPoint screen = list->ClientToScreen(mousePos);
  const UINT command = static_cast<UINT>(TrackPopupMenu(
      popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.X, screen.Y, 0, owner, nullptr));
  Application->ProcessMessages();
  if (command > 0) {
    CMINVOKECOMMANDINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = owner;
    // The shell expects the offset from the first id, so id 5 is passed as 4.
    info.lpVerb = reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(command - 1));
    info.nShow = SW_SHOWNORMAL;
    menu->InvokeCommand(&info);
  }
  DestroyMenu(popup);
  return true;
}
