#pragma once
// Push buttons drawn from a "button" section (default name "button") and flat tool buttons
// drawn from a "speedbutton" section (default name "speedbutton"): normal, hot, pressed and
// disabled looks. A button of a group (GroupIndex not 0) stays down once clicked and lifts the
// other buttons of its group on the same parent.

#include "platform/skinpack/SkinCtrls.h"

class TCustomImageList;

class TspSkinButton : public TspSkinCustomControl {
 public:
  explicit TspSkinButton(TComponent* AOwner);

  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  // Down: pressed in its group; setting it lifts the others of the group.
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  // Enter on the form clicks the Default button, Escape the Cancel button.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  // Non-zero: a click sets the parent form's ModalResult.
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int Value) { FModalResult = Value; }

  void Click() override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage& Message) override;
  // 0 normal, 1 hot, 2 pressed, 3 disabled.
  int State() const;
  // The face in the given state, skinned or plain.
  void PaintFace(const TspDataSkinButtonLook* Data, bool Flat);
  bool FPressed = false;  // the mouse went down inside and is held

 private:
  int FGroupIndex = 0;
  bool FDown = false;
  bool FDefault = false;
  bool FCancel = false;
  int FModalResult = 0;
};

enum TspButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TspSkinSpeedButton : public TspSkinButton {
 public:
  explicit TspSkinSpeedButton(TComponent* AOwner);

  // Flat: no face until the mouse is over it or it is down.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TspButtonLayout Layout() const { return FLayout; }
  void SetLayout(TspButtonLayout Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool FFlat = false;
  TCustomImageList* FImages = nullptr;
  int FImageIndex = -1;
  TspButtonLayout FLayout = blGlyphLeft;
  int FSpacing = 4;
};
