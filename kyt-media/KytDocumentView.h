#pragma once
// TKytDocumentView: an RTF document scrolling slowly over a background picture, like closing
// credits: the text rises from below the view, runs through it and comes again from below once
// it has left at the top. Dragging the text with the mouse moves it and sets the direction; the
// wheel changes the speed, stopping for one notch at zero before turning round.

#include <memory>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"

class TImage;
class TTimer;

class TKytDocumentView : public TCustomControl {
 public:
  // The screen's cursor slots of the open and the gripping hand.
  static constexpr TCursor crHand = 1, crFist = 2;

  explicit TKytDocumentView(TComponent* AOwner);
  ~TKytDocumentView() override;

  TPicture* PictureBack() const { return FPictureBack.get(); }
  void SetPictureBack(TPicture* Value);
  // A relative name is found in the program's folder.
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  int MaxStep() const { return FMaxStep; }
  void SetMaxStep(int Value);
  // Pixels per second; positive scrolls the text up.
  int ScrollSpeed() const { return FScrollSpeed; }
  void SetScrollSpeed(int Value) { FScrollSpeed = Value; }
  int HideDelay() const { return FHideDelay; }
  void SetHideDelay(int Value);
  bool ControlScrollSpeedOnClick() const { return FControlScrollSpeedOnClick; }
  void SetControlScrollSpeedOnClick(bool Value) { FControlScrollSpeedOnClick = Value; }
  bool ControlScrollSpeedOnExecute() const { return FControlScrollSpeedOnExecute; }
  void SetControlScrollSpeedOnExecute(bool Value) { FControlScrollSpeedOnExecute = Value; }

  // Loads the document and starts scrolling, unless it already scrolls.
  void Execute();
  void Stop();
  // Stops a running scroll, runs a stopped one.
  void Pause();
  bool Running() const;
  // Renders the document into the document bitmap at the view's width.
  void LoadDocument();
  // Draws the current frame onto the window (hides TControl::Show, which this class never needs).
  void Show();
  // One step of the wheel's speed control.
  void UpdateScrollSpeed(double Step);
  void UpdateScrollSpeedOnMouseWheel(int WheelDelta);

  // The document row at the top of the view; minus the view's height puts the text just below.
  double ScrollPosition() const { return FPosition; }
  // The height of the rendered document, 0 before one is loaded.
  int DocumentHeight() const { return FDocument ? FDocument->Height() : 0; }

 protected:
  void MouseDown1(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove1(TObject* Sender, TShiftState Shift, int X, int Y);
  void MouseUp1(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseWheel(int WheelDelta);
  void Resize1();
  void TimerEvent(TObject* Sender);
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Resize() override;
  void Dispatch(TMessage& Message) override;

 private:
  TImage* FImage;
  TTimer* FTimer;
  std::unique_ptr<TPicture> FPictureBack;
  std::unique_ptr<TBitmap> FDocument, FBackground, FComposition;
  String FFileName = u"License Agreement.rtf";
  int FMaxStep = 30;
  int FScrollSpeed = 5;
  int FHideDelay = 0;
  bool FControlScrollSpeedOnClick = false;
  bool FControlScrollSpeedOnExecute = false;
  double FPosition = 0;
  bool FDragging = false;
  int FDragAnchor = 0;
  TCursor FSavedCursor = crDefault;
  bool FZeroHold = false;
};
