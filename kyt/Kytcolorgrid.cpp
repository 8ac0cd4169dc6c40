/*
 * Paints a palette as a grid of equal cells and turns mouse positions into palette indexes.
 * SetStyle and SetColorShema swap the palette pointer, the counts and the names together;
 * CalculateGridSize must then run, as it must after a resize, because HitTest and Paint both work
 * from the stored cell size. Clicks and moves pass through HitTest into FSelected and FHover, and
 * an index that matches no cell simply highlights nothing. AddHint builds or drops the tooltip
 * window to match the names and the hint setting.
 */
#include "kyt/Kytcolorgrid.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/vcl/AnsiText.h"
#include "platform/vcl/Bitmap.h"

namespace {

// #RRGGBB as a colour value (red in the low byte).
constexpr TColor Rgb(unsigned Hex) {
  // Swaps the outer two bytes and leaves green in place: 0xFF8000 becomes 0xFF | 0x8000 | 0 =
  // 0x0080FF.
  return static_cast<TColor>((Hex >> 16 & 0xFF) | (Hex & 0xFF00) | (Hex & 0xFF) << 16);
}

// Down the columns: column c holds entries 7c to 7c + 6, lightest first.
constexpr TColor kFixed[49] = {
    Rgb(0xFFE0E0), Rgb(0xFFB0B0), Rgb(0xFF8080), Rgb(0xFF0000), Rgb(0xC00000), Rgb(0x800000), Rgb(0x400000),
    Rgb(0xFFFFE0), Rgb(0xFFFFB0), Rgb(0xFFFF80), Rgb(0xFFFF00), Rgb(0xC0C000), Rgb(0x808000), Rgb(0x404000),
    Rgb(0xE0FFE0), Rgb(0xB0FFB0), Rgb(0x40FF80), Rgb(0x00FF00), Rgb(0x00C000), Rgb(0x008000), Rgb(0x004000),
    Rgb(0xE0FFFF), Rgb(0xB0FFFF), Rgb(0x80FFFF), Rgb(0x00FFFF), Rgb(0x00C0C0), Rgb(0x008080), Rgb(0x004040),
    Rgb(0xE0E0FF), Rgb(0xB0B0FF), Rgb(0x8080FF), Rgb(0x0000FF), Rgb(0x0000C0), Rgb(0x000080), Rgb(0x000040),
    Rgb(0xFFE0FF), Rgb(0xFFB0FF), Rgb(0xFF80FF), Rgb(0xFF00FF), Rgb(0xC000C0), Rgb(0x800080), Rgb(0x400040),
    Rgb(0xFFFFFF), Rgb(0xE0E0E0), Rgb(0xC0C0C0), Rgb(0xA0A0A0), Rgb(0x808080), Rgb(0x404040), Rgb(0x000000)};

// The system colours by index, as references.
constexpr auto kSystem = [] {
  std::array<TColor, 25> colors{};
  // A high byte of FF marks a reference to a system colour, so entry 5 is 0xFF000005 and follows
  // the user's theme when drawn.
  for (int i = 0; i < 25; ++i) colors[static_cast<size_t>(i)] = static_cast<TColor>(0xFF000000u + static_cast<unsigned>(i));
  return colors;
}();

// Runs parallel to kSystem: one cell index picks both the colour and its name, so the two must
// keep the same order and length.
const String kSystemNames[25] = {u"Scroll Bar",
                                 u"Background",
                                 u"Active Caption",
                                 u"Inactive Caption",
                                 u"Menu",
                                 u"Window",
                                 u"Window Frame",
                                 u"Menu Text",
                                 u"Window Text",
                                 u"Caption Text",
                                 u"Active Border",
                                 u"Inactive Border",
                                 u"Application Work Space",
                                 u"Highlight",
                                 u"Highlight Text",
                                 u"Button Face",
                                 u"Button Shadow",
                                 u"Gray Text",
                                 u"Button Text",
                                 u"Inactive Caption Text",
                                 u"Button Highlight",
                                 u"Button Dark Shadow",
                                 u"Button Light Shadow",
                                 u"Info Text",
                                 u"Info Background"};

}  // namespace

// The palette set here has to agree with the field defaults of 49 cells in 7 rows and 7 columns.
// The cell size is still 0, so HitTest answers -1 until CalculateGridSize has run.
TKytColorGrid::TKytColorGrid(TComponent* AOwner) : TCustomControl(AOwner), FPalette(kFixed) {}

TKytColorGrid::~TKytColorGrid() = default;

void TKytColorGrid::SetStyle(TKytColorGridStyle Value) {
  // The user style needs arrays that this call does not carry, so it is reached through
  // SetColorShema alone.
  if (Value == clgUser) return;
  FStyle = Value;
  const bool system = Value == clgSystem;
  FPalette = system ? kSystem.data() : kFixed;
  FHintNames = system ? kSystemNames : nullptr;
  FNameCount = system ? 25 : 0;
  FCount = system ? 25 : 49;
  FRows = FColumns = system ? 5 : 7;
  // Both indexes refer to the palette just replaced and would point at unrelated cells.
  FSelected = FHover = -1;
  // Comes after the names are set, since AddHint decides by FNameCount.
  AddHint();
  CalculateGridSize();
  Invalidate();
}

// Null Colors leaves the grid as it was. Only the pointers are kept, so both arrays must outlive
// their use here, and Colors must hold Rows × Columns entries. Names may be null or cover fewer
// cells than there are.
void TKytColorGrid::SetColorShema(const TColor* Colors, int Rows, int Columns, const String* Names, int NameCount) {
  if (!Colors) return;
  FStyle = clgUser;
  FPalette = Colors;
  FCount = Rows * Columns;
  FRows = Rows;
  FColumns = Columns;
  FHintNames = Names;
  FNameCount = Names ? NameCount : 0;
  CalculateGridSize();
  AddHint();
  Invalidate();
}

TColor TKytColorGrid::GetColor() const { return ValidIndex(FSelected) ? FPalette[FSelected] : clNone; }

void TKytColorGrid::SetColor(TColor Value) {
  // Runs on after a match, so among duplicates the highest index wins. A value not in the palette
  // keeps the old selection, and OnChange is not raised.
  for (int i = 0; i < FCount; ++i)
    if (FPalette[i] == Value) FSelected = i;
  Invalidate();
}

void TKytColorGrid::SetShowHint(bool Value) {
  if (Value == FShowHint) return;
  FShowHint = Value;
  AddHint();
}

int TKytColorGrid::HitTest(int X, int Y) const {
  if (FCellWidth <= 0 || FCellHeight <= 0) return -1;
  // Column first, as the palette is laid out: with 20 × 20 cells and 7 rows, (45, 65) is column 2,
  // row 3, index 2 * 7 + 3 = 17. The result is not checked against FCount, so callers test it
  // before reading the palette.
  return static_cast<int>(X / FCellWidth) * FRows + static_cast<int>(Y / FCellHeight);
}

void TKytColorGrid::CalculateGridSize() {
  if (FRows <= 0 || FColumns <= 0) return;
  // Kept as a fraction so that leftover pixels spread over the grid: 100 pixels over 7 columns
  // give 14.29, and the edges fall at 0, 14, 28, 42, 57.
  FCellWidth = static_cast<float>(Width()) / static_cast<float>(FColumns);
  FCellHeight = static_cast<float>(Height()) / static_cast<float>(FRows);
}

// A tooltip window exists only for a grid with names that shows hints; its one tool covers the
// grid and takes the hovered cell's name.
void TKytColorGrid::AddHint() {
  if (!FShowHint || FNameCount == 0) {
    FHintWindow.reset();
    return;
  }
  // The tooltip needs this control's window as its parent. Before that exists nothing is made, and
  // CreateWnd calls again once it does.
  if (FHintWindow || !HandleAllocated()) return;
  FHintWindow = std::make_unique<TTooltipWnd>();
  FHintWindow->SetParent(this);
  FHintWindow->AddTool(0, nullptr, "");
}

void TKytColorGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  AddHint();
  CalculateGridSize();
}

void TKytColorGrid::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      // The base class takes in the new size first; the cell size is then worked out from it.
      TCustomControl::Dispatch(Message);
      CalculateGridSize();
      return;
    case WM_ERASEBKGND:
      // Reports the background as erased: Paint covers the whole area from its buffer, and erasing
      // first would only flicker.
      Message.Result = 1;
      return;
    default:
      TCustomControl::Dispatch(Message);
  }
}

void TKytColorGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Any button selects. A position outside the palette leaves no valid selection, so GetColor
  // gives clNone and OnChange stays silent.
  FSelected = HitTest(X, Y);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (OnChange && ValidIndex(FSelected)) OnChange(FPalette[FSelected]);
  Invalidate();
}

void TKytColorGrid::MouseMove(TShiftState Shift, int X, int Y) {
  const int index = HitTest(X, Y);
  // Repainting and renaming the tool happen only when the pointer enters another cell, not at
  // every mouse message.
  if (index != FHover) {
    FHover = index;
    if (index >= 0 && index < FNameCount && FHintWindow) {
      std::string name(256, '\0');
      StringToAnsi(FHintNames[index], name.data(), name.size());
      FHintWindow->SetToolText(0, name.c_str());
    }
    Invalidate();
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TKytColorGrid::Paint() {
  TBitmap buffer;
  buffer.SetSize(Width(), Height());
  TCanvas* canvas = buffer.Canvas();
  const float w = FCellWidth, h = FCellHeight;
  for (int r = 0; r < FRows; ++r) {
    for (int c = 0; c < FColumns; ++c) {
      const int index = c * FRows + r;
      if (index >= FCount) break;
      // Each edge is rounded from its own column or row number, so a cell's right edge equals its
      // neighbour's left edge and no gap opens between them.
      const int left = static_cast<int>(static_cast<float>(c) * w), top = static_cast<int>(static_cast<float>(r) * h);
      const int right = std::min(static_cast<int>(static_cast<float>(c + 1) * w), Width());
      const int bottom = std::min(static_cast<int>(static_cast<float>(r + 1) * h), Height());
      const TColor color = FPalette[index];
      canvas->Brush()->SetColor(color);
      canvas->Pen()->SetColor(cl3DDkShadow);
      canvas->Rectangle(left, top, right, bottom);
      // Selection is tested first, so a selected cell under the pointer stays sunken. Light lines
      // at the bottom and right, then two frames inset by 1 and 2 pixels, give that look; a
      // hovered cell has its light lines at the left and top.
      if (index == FSelected) {
        canvas->Pen()->SetColor(clBtnHighlight);
        canvas->MoveTo(left, bottom - 1);
        canvas->LineTo(right - 1, bottom - 1);
        canvas->LineTo(right - 1, top);
        canvas->Pen()->SetColor(clBtnFace);
        canvas->Rectangle(left + 1, top + 1, right - 1, bottom - 1);
        canvas->Pen()->SetColor(cl3DDkShadow);
        canvas->Rectangle(left + 2, top + 2, right - 2, bottom - 2);
      } else if (index == FHover) {
        canvas->Pen()->SetColor(clBtnHighlight);
        canvas->MoveTo(left, bottom - 1);
        canvas->LineTo(left, top);
        canvas->LineTo(right, top);
      }
    }
  }
  Canvas()->Draw(0, 0, &buffer);
}
