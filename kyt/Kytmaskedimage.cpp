/*
 * Shows a picture through up to two cached bitmaps: the parent's background (FBackPicture) and the
 * picture blended over it by the mask (FComposed). PictureChanged is the centre: picture, mask and
 * property changes lead there, and it settles size, opacity and both caches before asking for a
 * repaint. Moves, resizes and background refresh messages go through Refetch, which renews the
 * caches and paints at once. The background has to be fetched before the composition, which is
 * built from it. PaintOn then draws whichever caches exist.
 */
#include "kyt/Kytmaskedimage.h"

#include "kyt/Kytdrawing.h"
#include "kyt/Kytshareimage.h"
#include "kyt/Kytskinlinks.h"
#include "platform/vcl/Forms.h"

namespace {

// Restores the drawing flag also when an exception passes.
class DrawingScope {
 public:
  // The old value is kept rather than assuming false, so a paint nested in another does not clear
  // the flag for the outer one.
  explicit DrawingScope(bool& Flag) : FFlag(Flag), FSaved(Flag) { Flag = true; }
  ~DrawingScope() { FFlag = FSaved; }
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;

 private:
  bool& FFlag;
  bool FSaved;
};

}  // namespace

TKytMaskedImage::TKytMaskedImage(TComponent* AOwner)
    : TCustomControl(AOwner), FPicture(new TPicture), FMaskPicture(new TPicture) {
  // csClickEvents is not in this set; MouseUp raises Click itself.
  SetControlStyle({csAcceptsControls, csCaptureMouse, csDoubleClicks, csReplicatable});
  for (TPicture* picture : {FPicture, FMaskPicture}) {
    // Both pictures share the handler, because a new mask can start or end the match in size that
    // composing depends on.
    picture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
    picture->OnProgress = [this](TObject* Sender, int Stage, BYTE PercentDone, bool RedrawNow,
                                 const TRect& R, const String& Msg) {
      Progress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
    };
  }
  // Switched on before the size is given, so that the empty picture does not shrink it to 0 × 0.
  SetAutoSize(true);
  SetBounds(Left(), Top(), 105, 105);
}

TKytMaskedImage::~TKytMaskedImage() {
  // Leaves the links first, while the control is still whole, so that they keep no pointer to it.
  if (FSkinLinks) FSkinLinks->Unregister(this);
  delete FPicture;
  delete FMaskPicture;
  delete FBackPicture;
  delete FComposed;
}

void TKytMaskedImage::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The links are going: there is nothing left to leave.
  if (Operation == opRemove && AComponent && AComponent == FSkinLinks) FSkinLinks = nullptr;
}

void TKytMaskedImage::SetLocalAutoSize(bool Value) {
  if (Value == FAutoSiz) return;
  FAutoSiz = Value;
  SetAutoSize(Value);
}

void TKytMaskedImage::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  PictureChanged(this);
}

void TKytMaskedImage::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  PictureChanged(this);
}

void TKytMaskedImage::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  PictureChanged(this);
}

void TKytMaskedImage::SetProportional(bool Value) {
  if (Value == FProportional) return;
  FProportional = Value;
  PictureChanged(this);
}

void TKytMaskedImage::SetSkinLinks(TKytSkinLinks* Value) {
  ChangeSkinLinks(this, FSkinLinks, Value);
}

bool TKytMaskedImage::SizesMatch() const {
  return FMaskPicture->Width() == FPicture->Width() && FMaskPicture->Height() == FPicture->Height();
}

void TKytMaskedImage::PictureChanged(TObject*) {
  // An empty picture leaves the bounds as they are.
  if (AutoSize() && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  if (TGraphic* graphic = FPicture->Graphic()) {
    const String kind = graphic->ClassName();
    if (kind != u"TMetaFile" && kind != u"TIcon") graphic->SetTransparent(FTransparent);
    TControlStyle style = ControlStyle();
    // The control counts as opaque only if the graphic surely fills it: stretched, without kept
    // proportions and not transparent. Otherwise the parent shows through somewhere.
    if (graphic->Transparent() || !FStretch || FProportional)
      style >> csOpaque;
    else
      style << csOpaque;
    SetControlStyle(style);
    if (DoPaletteChange() && FDrawing) Update();
  } else {
    SetControlStyle(ControlStyle() >> csOpaque);
  }
  // A transparent picture needs the background even without a matching mask; GenerateMaskPicture
  // then composes nothing and PaintOn draws the two one after the other.
  if (FTransparent || SizesMatch()) {
    if (!FBackPicture) FBackPicture = new TBitmap;
    GetBackPicture();
  } else {
    delete FBackPicture;
    FBackPicture = nullptr;
  }
  GenerateMaskPicture();
  // A change that arrives during Paint must not ask for another paint, or the control could go on
  // repainting itself.
  if (!FDrawing) Invalidate();
}

bool TKytMaskedImage::DoPaletteChange() {
  TGraphic* graphic = FPicture->Graphic();
  if (!Visible() || (ComponentState() & csLoading) || !graphic || !graphic->Modified())
    return false;
  // Every surface here is true colour: no graphic has a palette to realise.
  if (!graphic->Palette()) {
    graphic->SetModified(false);
    return false;
  }
  return false;
}

HPALETTE TKytMaskedImage::GetPalette() {
  return FPicture->Graphic() ? FPicture->Graphic()->Palette() : nullptr;
}

void TKytMaskedImage::GetBackPicture() {
  if (!FBackPicture) return;
  FBackPicture->SetSize(Width(), Height());
  DrawParentBackground(this, FBackPicture->Canvas());
}

void TKytMaskedImage::GenerateMaskPicture() {
  // The old composition goes in any case, so a mask that no longer fits cannot leave a stale
  // picture on show. FComposed owns the bitmap made below; the scratch bitmaps need to last only
  // for the call.
  delete FComposed;
  FComposed = nullptr;
  if (!FBackPicture || !SizesMatch()) return;
  TBitmap pictureScratch, maskScratch;
  FComposed = MaskPictureOverBitmap(KytPictureBitmap(FPicture, pictureScratch),
                                    KytPictureBitmap(FMaskPicture, maskScratch), FBackPicture);
}

// Stretch alone fills the client area; Proportional alone only shrinks a picture that is too
// large; both together also enlarge. A 200 × 100 picture in a 100 × 80 client has aspect 2, giving
// 100 × 50, and Center moves it to (0, 15, 100, 65). In a 100 × 40 client the height 50 does not
// fit, so the height becomes 40 and the width 80.
TRect TKytMaskedImage::DestRect() {
  int w = FPicture->Width(), h = FPicture->Height();
  const int cw = ClientWidth(), ch = ClientHeight();
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      const double aspect = static_cast<double>(w) / h;
      if (w > h) {
        w = cw;
        h = static_cast<int>(cw / aspect);
        if (h > ch) {
          h = ch;
          w = static_cast<int>(ch * aspect);
        }
      } else {
        h = ch;
        w = static_cast<int>(ch * aspect);
        if (w > cw) {
          w = cw;
          h = static_cast<int>(cw / aspect);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect rect = Rect(0, 0, w, h);
  if (FCenter) {
    const int dx = (cw - w) / 2, dy = (ch - h) / 2;
    rect = Rect(dx, dy, dx + w, dy + h);
  }
  return rect;
}

bool TKytMaskedImage::CanAutoSize(int& NewWidth, int& NewHeight) {
  // At design time an empty picture keeps the present size, so the control can still be seen and
  // grabbed.
  if ((ComponentState() & csDesigning) && (FPicture->Width() <= 0 || FPicture->Height() <= 0))
    return true;
  // Alignment dictates the other dimension: alLeft takes just its width from the picture, alTop
  // just its height, and alClient neither.
  if (Align() == alNone || Align() == alLeft || Align() == alRight) NewWidth = FPicture->Width();
  if (Align() == alNone || Align() == alTop || Align() == alBottom) NewHeight = FPicture->Height();
  return true;
}

void TKytMaskedImage::PaintOn(TCanvas* Canvas) {
  if (FComposed) {
    // A control larger than its picture shows the background around it.
    if (FBackPicture && (FComposed->Width() < Width() || FComposed->Height() < Height()))
      Canvas->Draw(0, 0, FBackPicture);
    // The composition is drawn unscaled at the corner; DestRect applies to the uncomposed picture
    // below.
    Canvas->Draw(0, 0, FComposed);
    return;
  }
  if (FBackPicture) Canvas->Draw(0, 0, FBackPicture);
  if (FPicture->Graphic()) Canvas->StretchDraw(DestRect(), FPicture->Graphic());
}

void TKytMaskedImage::Paint() {
  // Repaint, Refetch and Progress call Paint directly, possibly before there is a window to draw
  // on.
  if (!HandleAllocated()) return;
  if (ComponentState() & csDesigning) {
    Canvas()->Pen()->SetStyle(psDash);
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->Rectangle(0, 0, Width(), Height());
  }
  DrawingScope drawing(FDrawing);
  PaintOn(Canvas());
}

void TKytMaskedImage::Repaint() { Paint(); }

void TKytMaskedImage::Refetch() {
  GetBackPicture();
  GenerateMaskPicture();
  Paint();
}

void TKytMaskedImage::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // With the mouse captured, the release may come from outside the control; that cancels the
  // click. The button is not looked at, so a right or middle release clicks as well.
  if (Enabled() && X >= 0 && Y >= 0 && X < Width() && Y < Height()) Click();
}

void TKytMaskedImage::Progress(TObject* Sender, int Stage, BYTE PercentDone, bool RedrawNow,
                               const TRect& R, const String& Msg) {
  if (FIncrementalDisplay && RedrawNow) {
    if (DoPaletteChange())
      Update();
    else
      Paint();
  }
  if (OnProgress) OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

void TKytMaskedImage::LoadFromSkin() {
  TKytSkinContainer* container = FSkinLinks ? FSkinLinks->SkinContainer() : nullptr;
  if (container) {
    // The element is found under the control's own name and borrowed just long enough to copy its
    // images: 0 is the picture, 1 the mask.
    if (TKytSkinElement* element = container->RegisterComponent(Name(), Name(), nullptr, false)) {
      CopySkinPicture(element, 0, FPicture);
      if (element->Masked) CopySkinPicture(element, 1, FMaskPicture);
      container->UnregisterComponent(Name(), Name(), nullptr);
    }
  }
  PictureChanged(this);
}

void TKytMaskedImage::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE:
    case MSG_REFRESHBKGRND:
    case WM_SIZE:
      Refetch();
      return;
    case WM_ERASEBKGND:
      // With a background copy PaintOn covers the whole area, so reporting the erase as done
      // avoids a flash of the brush colour.
      Message.Result = FBackPicture ? 1 : 0;
      return;
    case WM_LBUTTONDBLCLK:
      if (Enabled()) DblClick();
      return;
    case WM_GETBKGRND:
      // The sender passes a TCanvas pointer in WParam, which must be valid for the length of the
      // call.
      PaintOn(reinterpret_cast<TCanvas*>(Message.WParam));
      return;
    case MSG_SKINLINK:
      LoadFromSkin();
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}
