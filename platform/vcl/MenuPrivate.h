#pragma once
// The objects behind menu handles, the plain look of menu entries, and the menu windows that show
// them: tracking pop-ups and the menu bar in a window's frame. Private to the layer.

#include <QPoint>
#include <QRect>
#include <functional>
#include <vector>

#include "platform/vcl/MenuHandles.h"

class TWinControl;

struct MenuEntry {
  UINT type = MFT_STRING;  // MFT_*
  UINT state = 0;          // MFS_*
  UINT id = 0;
  HMENU subMenu = nullptr;
  String text;  // "caption\tshortcut"
  ULONG_PTR data = 0;
  bool Separator() const { return (type & MFT_SEPARATOR) != 0; }
  bool Enabled() const { return (state & MFS_GRAYED) == 0; }
};

// Entries of type MFT_OWNERDRAW are measured and drawn by their menu's owner (the class
// library's menus); without one they get the plain look.
struct MenuOwnerDraw {
  std::function<void(const MenuEntry& entry, HDC dc, bool barItem, int& width, int& height)> measure;
  std::function<void(const MenuEntry& entry, HDC dc, const RECT& rect, UINT itemState, bool barItem)> draw;
};

struct HMENU__ {
  bool bar = false;
  std::vector<MenuEntry> entries;
  MENUINFO info{};
  MenuOwnerDraw ownerDraw;
  // The bar's entry under the mouse and the one whose drop-down is open (-1: none).
  int hotEntry = -1;
  int openEntry = -1;
};

namespace menus {

// The menu behind a handle, or null when it is not a live menu.
HMENU__* Find(HMENU menu);
// The entry's size and look when it does not draw itself; the background is the menu's brush.
void MeasurePlain(const MenuEntry& entry, HDC dc, bool barItem, int& width, int& height);
void DrawPlain(const MenuEntry& entry, HDC dc, const RECT& rect, UINT itemState, bool barItem, HBRUSH background);
// The entry measured / drawn by its owner or plainly.
void Measure(HMENU menu, const MenuEntry& entry, HDC dc, int& width, int& height);
void Draw(HMENU menu, const MenuEntry& entry, HDC dc, const RECT& rect, UINT itemState);
// The menu's background brush: its MIM_BACKGROUND brush, else the system menu colour's.
HBRUSH Background(HMENU menu);

// Shows a pop-up menu at a screen point (TPM_* alignment) and returns once it closes: the chosen
// entry's command, or 0 when cancelled.
UINT Track(HMENU menu, QPoint screen, UINT flags);

// The menu bar of a top-level window, in the frame row below the caption (window coordinates).
QRect BarRect(TWinControl* window);
// Bar entries laid out from the left, in window coordinates.
std::vector<QRect> BarLayout(TWinControl* window, HMENU bar);
int BarEntryAt(TWinControl* window, HMENU bar, QPoint windowPoint);
void PaintBar(TWinControl* window, HMENU bar, HDC windowDC);
void SetBarHot(TWinControl* window, HMENU bar, int entry);
// Opens the drop-down of a bar entry (moving to others as the mouse goes) until the user picks
// an item or cancels; the chosen command, or 0.
UINT TrackBar(TWinControl* window, HMENU bar, int entry);

}  // namespace menus
