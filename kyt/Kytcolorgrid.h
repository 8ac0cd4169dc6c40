#pragma once
// The Kyt colour grid: a palette as equal cells numbered down the columns, the selected cell
// sunken, the hovered cell raised, a click reported with its colour. Palettes: the fixed 7 × 7,
// the 25 system colours (5 × 5) with their names shown by a tooltip window, or one the caller
// gives (SetColorShema; the arrays stay the caller's).

#include <functional>
#include <memory>

#include "kyt/Kyttooltip.h"
#include "platform/vcl/Controls.h"

enum TKytColorGridStyle { clgFixed, clgSystem, clgUser };

using TKytColorGridChangeEvent = std::function<void(TColor Color)>;

class TKytColorGrid : public TCustomControl {
 public:
  explicit TKytColorGrid(TComponent* AOwner);
  ~TKytColorGrid() override;

  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  // The selected colour, clNone without a selection; setting selects the last cell holding it.
  TColor GetColor() const;
  void SetColor(TColor Value);
  TKytColorGridStyle Style() const { return FStyle; }
  void SetStyle(TKytColorGridStyle Value);
  void SetColorShema(const TColor* Colors, int Rows, int Columns, const String* Names, int NameCount);

  int HitTest(int X, int Y) const;
  int Rows() const { return FRows; }
  int Columns() const { return FColumns; }
  float CellWidth() const { return FCellWidth; }
  float CellHeight() const { return FCellHeight; }
  int SelectedIndex() const { return FSelected; }
  int HoverIndex() const { return FHover; }
  // The names' tooltip window, while there is one.
  TTooltipWnd* HintWindow() const { return FHintWindow.get(); }

  TKytColorGridChangeEvent OnChange;

 protected:
  void CreateWnd() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void Dispatch(TMessage& Message) override;

 private:
  void CalculateGridSize();
  void AddHint();
  bool ValidIndex(int Index) const { return Index >= 0 && Index < FCount; }

  const TColor* FPalette;
  std::unique_ptr<TTooltipWnd> FHintWindow;
  const String* FHintNames = nullptr;
  bool FShowHint = true;
  int FCount = 49;
  int FNameCount = 0;
  int FSelected = -1;
  int FHover = -1;
  int FRows = 7;
  int FColumns = 7;
  float FCellWidth = 0;
  float FCellHeight = 0;
  TKytColorGridStyle FStyle = clgFixed;
};
