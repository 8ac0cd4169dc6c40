/*
 * Draws a button from up to eight image lists, an image and a mask list for each of the states
 * normal, hot, down and disabled, all read at one index. With masks, pictures are composed ahead
 * of time over a copy of the parent's background, and Paint takes the first one available for the
 * state, falling back to a plain list image. The copy must be current before pictures are
 * composed, so size, move and background messages refresh it first and then rebuild everything.
 * Mouse messages change the state flags and repaint at once, and releasing the button raises
 * OnClick.
 */
#include "kyt/Kytimagebuttonb.h"

#include "kyt/Kytdrawing.h"
#include "kyt/Kytskincontainer.h"
#include "platform/vcl/WindowFunctions.h"

TKytImageButtonB::TKytImageButtonB(TComponent* AOwner) : TCustomControl(AOwner) {
  // No click of the framework's own: MouseUp raises OnClick.
  SetControlStyle({csCaptureMouse, csDoubleClicks});
}

TKytImageButtonB::~TKytImageButtonB() = default;

// The control does not own the list; the notification lets it drop the pointer when the list is
// destroyed. A replaced list is not signed off, but Notification compares with the current fields,
// so its later removal finds no match here.
void TKytImageButtonB::Store(TImageList*& Field, TImageList* Value) {
  Field = Value;
  if (Value) Value->FreeNotification(this);
}

void TKytImageButtonB::SetImageList(TImageList* Value) {
  Store(FImageList, Value);
  ReSize();
  GeneratePicture();
  Invalidate();
}

void TKytImageButtonB::SetHotImageList(TImageList* Value) {
  Store(FHotImageList, Value);
  GenerateActPicture();
  Invalidate();
}

void TKytImageButtonB::SetDownImageList(TImageList* Value) {
  Store(FDownImageList, Value);
  GenerateDownPicture();
  Invalidate();
}

void TKytImageButtonB::SetDisableImageList(TImageList* Value) {
  Store(FDisableImageList, Value);
  GenerateDisPicture();
  Invalidate();
}

void TKytImageButtonB::SetImageListMask(TImageList* Value) {
  Store(FImageListMask, Value);
  if (Value) {
    // Compose gives null without a back picture, so it has to exist and be filled before the
    // normal picture is built. In the other branch its removal makes GeneratePicture clear the
    // composed picture.
    if (!FBackPicture) FBackPicture = std::make_unique<TBitmap>();
    GetBackPicture();
  } else {
    FBackPicture.reset();
  }
  GeneratePicture();
  Invalidate();
}

void TKytImageButtonB::SetHotImageListMask(TImageList* Value) {
  Store(FHotImageListMask, Value);
  GenerateActPicture();
  Invalidate();
}

void TKytImageButtonB::SetDownImageListMask(TImageList* Value) {
  Store(FDownImageListMask, Value);
  GenerateDownPicture();
  Invalidate();
}

void TKytImageButtonB::SetDisableImageListMask(TImageList* Value) {
  Store(FDisableImageListMask, Value);
  GenerateDisPicture();
  Invalidate();
}

void TKytImageButtonB::SetImageIndex(int Value) {
  FImageIndex = Value;
  ReSize();
  GenerateAllPictures();
  Invalidate();
}

void TKytImageButtonB::SetTransparentColor(TColor Value) {
  FTransparentColor = Value;
  Invalidate();
}

void TKytImageButtonB::SetDown(bool Value) {
  // FDown changes here only while Checks is on. Turning Checks off keeps its value; GetDown just
  // reports false until Checks comes back.
  if (!FChecks || Value == FDown) return;
  FDown = Value;
  PaintNow();
}

void TKytImageButtonB::SetChecks(bool Value) {
  if (Value == FChecks) return;
  FChecks = Value;
  PaintNow();
}

void TKytImageButtonB::SetMakeRegion(bool Value) {
  if (Value == FMakeRegion) return;
  FMakeRegion = Value;
  GenerateRegion();
  Invalidate();
}

void TKytImageButtonB::SetEnabled(bool Value) {
  TCustomControl::SetEnabled(Value);
  Invalidate();
}

void TKytImageButtonB::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  // Separate tests rather than else-if: one list may serve several states and must leave every
  // field that holds it.
  if (AComponent == FImageList) SetImageList(nullptr);
  if (AComponent == FHotImageList) SetHotImageList(nullptr);
  if (AComponent == FDownImageList) SetDownImageList(nullptr);
  if (AComponent == FDisableImageList) SetDisableImageList(nullptr);
  if (AComponent == FImageListMask) SetImageListMask(nullptr);
  if (AComponent == FHotImageListMask) SetHotImageListMask(nullptr);
  if (AComponent == FDownImageListMask) SetDownImageListMask(nullptr);
  if (AComponent == FDisableImageListMask) SetDisableImageListMask(nullptr);
}

void TKytImageButtonB::ReSize() {
  // An index outside the list, such as the initial -1, leaves the size as it is.
  if (FImageList && FImageIndex >= 0 && FImageIndex < FImageList->Count()) {
    SetBounds(Left(), Top(), FImageList->Width(), FImageList->Height());
  }
}

void TKytImageButtonB::GetBackPicture() {
  if (!FBackPicture) return;
  FBackPicture->SetSize(Width(), Height());
  DrawParentBackground(this, FBackPicture->Canvas());
}

// A back picture of another size than the image pairs with it from the top-left.
std::unique_ptr<TBitmap> TKytImageButtonB::Compose(TImageList* Images, TImageList* Masks,
                                                   bool Grey) const {
  // Null is an ordinary answer: Paint then goes on to its next choice.
  if (!Images || !Masks || !FBackPicture) return nullptr;
  return std::unique_ptr<TBitmap>(
      Grey ? MaskImageGreyOverBitmap(Images, Masks, FImageIndex, FBackPicture.get())
           : MaskImageOverBitmap(Images, Masks, FImageIndex, FBackPicture.get()));
}

void TKytImageButtonB::GeneratePicture() {
  FNormalPicture = Compose(FImageList, FImageListMask, false);
}

void TKytImageButtonB::GenerateActPicture() {
  FHotPicture = Compose(FHotImageList, FHotImageListMask, false);
}

void TKytImageButtonB::GenerateDownPicture() {
  FDownPicture = Compose(FDownImageList, FDownImageListMask, false);
}

void TKytImageButtonB::GenerateDisPicture() {
  if (FDisableImageList && FDisableImageListMask && FBackPicture) {
    FDisabledPicture = Compose(FDisableImageList, FDisableImageListMask, false);
  } else {
    // Without a complete disabled set the grey variant is made from the normal image and mask, and
    // is null again if those or the back picture are lacking.
    FDisabledPicture = Compose(FImageList, FImageListMask, true);
  }
}

void TKytImageButtonB::GenerateAllPictures() {
  GeneratePicture();
  GenerateActPicture();
  GenerateDownPicture();
  GenerateDisPicture();
  GenerateRegion();
}

// Every pixel whose mask is not black, or, without masks, that is not clFuchsia.
void TKytImageButtonB::GenerateRegion() {
  // A region left null, with MakeRegion off or no image list, gives the window back its full
  // rectangle.
  HRGN region = nullptr;
  if (FMakeRegion && FImageList) {
    region = FImageListMask ? RegionFromImageListImage(FImageListMask, FImageIndex, clBlack)
                            : RegionFromImageListImage(FImageList, FImageIndex, clFuchsia);
  }
  // SetWindowRgn hands the region over to the system, which then owns it. Without a window nobody
  // takes it, so it is freed here.
  if (HandleAllocated())
    SetWindowRgn(Handle(), region, TRUE);
  else if (region)
    DeleteObject(region);
}

void TKytImageButtonB::SizeChanged() {
  // The control returns to the image size first, since the background copy takes the control's
  // width and height and the pictures are composed over that copy.
  ReSize();
  GetBackPicture();
  GenerateAllPictures();
  PaintNow();
}

void TKytImageButtonB::PaintNow() {
  // Draws straight away instead of waiting for a paint message; without a window there is nothing
  // to draw on.
  if (HandleAllocated()) Paint();
}

void TKytImageButtonB::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      return SizeChanged();
    case WM_MOVE:
    case MSG_REFRESHBKGRND:
      // A move changes which part of the parent lies behind the button, so the copy and everything
      // composed over it are out of date.
      GetBackPicture();
      GenerateAllPictures();
      return PaintNow();
    case CM_MOUSEENTER:
      // Entering a disabled button does not make it hot, yet OnMouseEnter is still raised.
      FHot = Enabled();
      if (OnMouseEnter) OnMouseEnter(this);
      return PaintNow();
    case CM_MOUSELEAVE:
      FHot = false;
      if (OnMouseLeave) OnMouseLeave(this);
      return PaintNow();
    default:
      return TCustomControl::Dispatch(Message);
  }
}

void TKytImageButtonB::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbRight) return;
  FPressed = Enabled();
  PaintNow();
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TKytImageButtonB::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FPressed) {
    // The press and check states are settled and drawn before OnClick runs, so the handler sees
    // the new Down value. With a width of 20, a release at X 19 counts as inside and one at X 20
    // does not.
    FPressed = false;
    if (FChecks) FDown = !FDown;
    PaintNow();
    if (X >= 0 && Y >= 0 && X < Width() && Y < Height() && Enabled() && OnClick) OnClick(this);
  }
  PaintNow();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TKytImageButtonB::Paint() {
  if (!Parent()) return;
  TBitmap offscreen;
  if (FBackPicture) {
    offscreen.Assign(FBackPicture.get());
  } else {
    offscreen.SetSize(Width(), Height());
    offscreen.Canvas()->Brush()->SetColor(FTransparentColor);
    offscreen.Canvas()->FillRect(Rect(0, 0, Width() + 1, Height() + 1));
  }
  // The first available choice of the state: a composed picture, else a list's image.
  struct Choice {
    TBitmap* picture;
    TImageList* list;
    bool enabled;
  };
  const bool down = FPressed || GetDown();
  std::vector<Choice> choices;
  // Each set is in order of preference. The last entry for a disabled button is the normal list
  // with enabled false, so that its image gets the disabled look.
  if (!Enabled()) {
    choices = {{FDisabledPicture.get(), nullptr, true},
               {FNormalPicture.get(), nullptr, true},
               {nullptr, FDisableImageList, true},
               {nullptr, FImageList, false}};
  } else if (FHot && down) {
    choices = {{FDownPicture.get(), nullptr, true},
               {FNormalPicture.get(), nullptr, true},
               {nullptr, FDownImageList, true},
               {nullptr, FImageList, true}};
  } else if (FHot) {
    choices = {{FHotPicture.get(), nullptr, true},
               {FNormalPicture.get(), nullptr, true},
               {nullptr, FHotImageList, true},
               {nullptr, FImageList, true}};
  } else if (down) {
    // Reached, for instance, by a checked button without the mouse over it. The down list takes
    // part only with Checks on; otherwise its entry holds two nulls and the loop passes over it.
    choices = {{FHotPicture.get(), nullptr, true},
               {FNormalPicture.get(), nullptr, true},
               {nullptr, FChecks ? FDownImageList : nullptr, true},
               {nullptr, FHotImageList, true},
               {nullptr, FImageList, true}};
  } else {
    choices = {{FNormalPicture.get(), nullptr, true}, {nullptr, FImageList, true}};
  }
  for (const Choice& choice : choices) {
    if (choice.picture) {
      offscreen.Canvas()->Draw(0, 0, choice.picture);
      break;
    }
    if (choice.list) {
      choice.list->Draw(offscreen.Canvas(), 0, 0, FImageIndex, choice.enabled);
      break;
    }
  }
  Canvas()->Draw(0, 0, &offscreen);
}
