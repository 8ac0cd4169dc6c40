/*
 * Declares three skinned controls that each keep an integer value between two limits. The scroll
 * bar and the track bar also take mouse input and offer OnChange, while the gauge only paints what
 * code gives it. In the scroll bar, changes to a single limit or to the page size are funnelled
 * through SetRange.
 */
#pragma once
// Scroll bars ("scrollbar" sections "vscrollbar" and "hscrollbar"), track bars ("trackbar",
// section "htrackbar") and gauges ("gauge", section "gauge").

#include "platform/skinpack/SkinCtrls.h"

enum TspScrollBarKind { sbHorizontal, sbVertical };

class TspSkinScrollBar : public TspSkinCustomControl {
 public:
  explicit TspSkinScrollBar(TComponent* AOwner);

  TspScrollBarKind Kind() const { return FKind; }
  void SetKind(TspScrollBarKind Value);
  int Position() const { return FPosition; }
  // Kept within Min..Max - PageSize + 1 (Max when PageSize is 0); OnChange when it moves.
  void SetPosition(int Value);
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int PageSize() const { return FPageSize; }
  void SetParams(int APosition, int AMin, int AMax);
  // This setter and the next two pass the other current values along, so SetRange gets a complete
  // range whichever part changes.
  void SetMin(int Value) { SetRange(Value, FMax, FPageSize); }
  void SetMax(int Value) { SetRange(FMin, Value, FPageSize); }
  void SetPageSize(int Value) { SetRange(FMin, FMax, Value); }
  void SetRange(int AMin, int AMax, int APageSize);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value) { FSmallChange = Value; }
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value) { FLargeChange = Value; }

  TNotifyEvent OnChange;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 private:
  enum Part { kNone, kFirst, kLast, kThumb, kTrackBefore, kTrackAfter };
  // No Layout is kept as a field: Geometry() is const and returns one by value, so there is no
  // stored copy to refresh after a resize or range change.
  struct Layout {
    TRect first, last, thumb, track;
  };
  Layout Geometry() const;
  Part PartAt(int X, int Y) const;
  int MaxPosition() const;
  TspScrollBarKind FKind = sbHorizontal;
  // With these defaults the position can run from 0 to 100. By the rule at SetPosition, a page
  // size of 10 would lower the top to 100 - 10 + 1 = 91.
  int FPosition = 0, FMin = 0, FMax = 100, FPageSize = 0;
  int FSmallChange = 1, FLargeChange = 1;
  Part FPressed = kNone;
  int FDragOffset = 0;
};

class TspSkinTrackBar : public TspSkinCustomControl {
 public:
  explicit TspSkinTrackBar(TComponent* AOwner);
  int MinValue() const { return FMinValue; }
  void SetMinValue(int Value);
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int Value);
  int Value() const { return FValue; }
  // Kept within MinValue..MaxValue; OnChange when it moves.
  void SetValue(int Value);
  TNotifyEvent OnChange;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  TRect ThumbRect() const;
  int ThumbWidth() const;
  int ValueAt(int X) const;
  int FMinValue = 0, FMaxValue = 100, FValue = 0;
  bool FDragging = false;
};

// Has no event and no mouse overrides, so code that needs to react to a new value must do so where
// it calls SetValue.
class TspSkinGauge : public TspSkinCustomControl {
 public:
  explicit TspSkinGauge(TComponent* AOwner);
  int MinValue() const { return FMinValue; }
  void SetMinValue(int Value);
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int Value);
  int Value() const { return FValue; }
  void SetValue(int Value);

 protected:
  void Paint() override;

 private:
  int FMinValue = 0, FMaxValue = 100, FValue = 0;
};
