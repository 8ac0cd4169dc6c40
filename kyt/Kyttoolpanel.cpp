/*
 * Runs a panel with a clickable header above a scroll box that holds the child controls. ReSize
 * works out where the header's caption and image go and, under a skin, has the four header states
 * drawn in advance; Paint then copies one of them or draws a themed or plain face itself. Mouse
 * input sets FHot and FPressed, which choose the look, and a completed click flips FUpPosition.
 * The panel does not fold itself: it reports toggles, moves and size changes to its parent through
 * messages. After a change to the caption, image or skin, CreateSkinPictures has to run before
 * ReSize, because ReSize fills the pictures it allocates.
 */
#include "kyt/Kyttoolpanel.h"

#include <algorithm>
#include <utility>

#include "kyt/KytCoverProgram.h"
#include "kyt/Kytdrawing.h"
#include "kyt/Zorbthememanager.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// The values also serve as indexes: of the prepared faces, their rectangles, and the skin's
// offsets and caption colours. Reordering them would mix up the states.
enum { kNormal, kHot, kDown, kDisabled };

// A channel below 226 lightened by 30, any other at full strength.
BYTE Dithered(BYTE Channel) { return Channel < 226 ? static_cast<BYTE>(Channel + 30) : 255; }

}  // namespace

TKytToolPanel::TKytToolPanel(TComponent* AOwner) : TKytSkinned(AOwner, u"TKytToolPanel", {u"BUTTON"}) {
  SetParentFont(false);
  FScrollBox = new TKytScrollBox(this);
  FScrollBox->SetParent(this);
  // csAcceptsControls lets controls be dropped on the panel itself, from where UpDateComponents
  // moves them into the box. csCaptureMouse brings the release here even when it happens outside,
  // which is why MouseUp tests the position.
  SetControlStyle({TControlStyleFlag::csDesignInteractive, csAcceptsControls, csCaptureMouse, csSetCaption,
                   csDoubleClicks, csReplicatable});
  SetTabStop(true);
}

// The lists are not owned, so the panel only withdraws from their notifications; otherwise a list
// freed later would notify a panel that is gone.
TKytToolPanel::~TKytToolPanel() {
  for (TImageList* list : {FImageList, FHotImageList})
    if (list) list->RemoveFreeNotification(this);
}

// Properties.

void TKytToolPanel::StoreColor(TColor& Field, TColor Value) {
  Field = Value;
  Invalidate();
}

void TKytToolPanel::SetStyle(TPanelStyle Value) {
  FStyle = Value;
  Invalidate();
}

void TKytToolPanel::SetGradient(bool Value) {
  FGradient = Value;
  Invalidate();
}

void TKytToolPanel::SetSizeSeparator(int Value) {
  FSizeSeparator = std::max(Value, 0);
  ReSize();
  Invalidate();
}

void TKytToolPanel::SetPositionImage(TPanelPositionImage Value) {
  FPositionImage = Value;
  ReSize();
  Invalidate();
}

// Field is one of the two list members, so after the exchange the test sees the new state. A list
// still used by the other member keeps its notification: with the same list in both, clearing one
// must not stop the panel from hearing of its removal.
void TKytToolPanel::LinkList(TImageList*& Field, TImageList* Value) {
  TImageList* old = std::exchange(Field, Value);
  if (old && old != FImageList && old != FHotImageList) old->RemoveFreeNotification(this);
  if (Value) Value->FreeNotification(this);
  CreateSkinPictures();
  ReSize();
  Invalidate();
}

void TKytToolPanel::SetImageList(TImageList* Value) { LinkList(FImageList, Value); }

void TKytToolPanel::SetHotImageList(TImageList* Value) { LinkList(FHotImageList, Value); }

void TKytToolPanel::SetImageIndex(int Value) {
  FImageIndex = Value;
  CreateSkinPictures();
  ReSize();
  Invalidate();
}

void TKytToolPanel::SetEnabled(bool Value) {
  TKytSkinned::SetEnabled(Value);
  Invalidate();
}

void TKytToolPanel::SetHeaderSize(int Value) {
  if (Value == FHeaderSize) return;
  FHeaderSize = Value;
  ReSize();
  Invalidate();
}

void TKytToolPanel::SetScrollBtnsSize(int Value) {
  if (Value == FScrollBtnsSize) return;
  FScrollBtnsSize = Value;
  FScrollBox->SetBtnsHeight(Value);
  Invalidate();
}

// Only records the state and tells the parent, with lParam 0 for a change made by code; a click
// sends 1. The equality test also ends the loop if the parent sets the same value in reply.
void TKytToolPanel::SetUp(bool Value) {
  if (Value == FUpPosition) return;
  FUpPosition = Value;
  NotifyParent(MSG_TOOLPANELTOGGLED, 0);
}

void TKytToolPanel::SetDitherBackground(bool Value) {
  if (Value == FDitherBackground) return;
  FDitherBackground = Value;
  ReSize();
  Invalidate();
}

// The box follows the panel so that both use the same skin. The test looks at the panel's value
// only, so setting an equal value does not reach a box that was given another one.
void TKytToolPanel::SetSkinPostfix(const String& Value) {
  if (Value == SkinPostfix()) return;
  FScrollBox->SetSkinPostfix(Value);
  TKytSkinned::SetSkinPostfix(Value);
}

void TKytToolPanel::SetSkinContainer(TKytSkinContainer* Value) {
  if (Value == SkinContainer()) return;
  FScrollBox->SetSkinContainer(Value);
  TKytSkinned::SetSkinContainer(Value);
}

// Perform returns after the parent has handled the message, which Layout relies on when it passes
// the address of a local variable. Without a parent nothing is sent.
void TKytToolPanel::NotifyParent(UINT Msg, LPARAM LParam) {
  if (Parent()) Parent()->Perform(Msg, reinterpret_cast<WPARAM>(this), LParam);
}

// Besides returning the colour it stores it as the control's Color. It starts from the skin's or
// the face colour, never from Color, so repeated calls do not lighten it further. Dithering turns
// (200, 230, 100) into (230, 255, 130).
TColor TKytToolPanel::GetBackColor() {
  const TColor base = Element() ? Element()->GetColor(9) : FFaceColor;
  TColor color = base;
  if (FDitherBackground) {
    const COLORREF rgb = ColorToRGB(base);
    color = static_cast<TColor>(RGB(Dithered(GetRValue(rgb)), Dithered(GetGValue(rgb)), Dithered(GetBValue(rgb))));
  }
  SetColor(color);
  return color;
}

// The body.

void TKytToolPanel::UpDateComponents() {
  if (!FScrollBox || (ComponentState() & csDesigning)) return;
  // Runs backwards because a change of parent takes the child out of this list and would shift the
  // ones after it.
  for (int i = ControlCount() - 1; i >= 0; --i) {
    TControl* child = Controls(i);
    if (child == FScrollBox) continue;
    child->SetParent(FScrollBox);
    // The box starts below the header, so this keeps the child where it was on screen: a Top of 50
    // under a header of 20 becomes 30 inside the box.
    child->SetTop(child->Top() - FHeaderSize);
  }
  // The box's bounds have not changed, so it is handed its present size again to make it arrange
  // the new children.
  FScrollBox->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(FScrollBox->Width(), FScrollBox->Height()));
}

void TKytToolPanel::Loaded() {
  TKytSkinned::Loaded();
  UpDateComponents();
}

void TKytToolPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TKytSkinned::Notification(AComponent, Operation);
  if (!AComponent) return;
  // Goes through the setters so that the header is laid out again without the image. One list used
  // in both places is cleared from both.
  if (Operation == opRemove) {
    if (AComponent == FImageList) SetImageList(nullptr);
    if (AComponent == FHotImageList) SetHotImageList(nullptr);
  } else if (AComponent != FScrollBox) {
    UpDateComponents();
  }
}

void TKytToolPanel::CreateWnd() {
  TKytSkinned::CreateWnd();
  NotifyParent(MSG_TOOLPANELCREATED, 0);
  // At design time the box is shrunk to nothing, so that controls land on the panel;
  // UpDateComponents leaves them there as well.
  if (ComponentState() & csDesigning) FScrollBox->SetBounds(0, 0, 0, 0);
}

void TKytToolPanel::Layout() {
  if (!HandleAllocated()) return;
  Realign();
  ReSize();
  // The parent may write the height it wants kept free through this pointer, as a 32-bit integer;
  // without an answer it stays 0. A height of 300, a header of 24 and a reserve of 6 leave 270 for
  // the body, which is also what OnResize is told.
  std::int32_t reserve = 0;
  NotifyParent(MSG_TOOLPANELRESIZED, reinterpret_cast<LPARAM>(&reserve));
  const int body = Height() - FHeaderSize - reserve;
  if (OnResize) OnResize(this, Width(), body);
  if (ComponentState() & csDesigning)
    FScrollBox->SetBounds(0, 0, 0, 0);
  else
    FScrollBox->SetBounds(0, FHeaderSize, Width(), body);
  Invalidate();
}

// Caption and image places in the header.
void TKytToolPanel::ReSize() {
  // Measuring on a bitmap of its own works before the panel has a window, when the property
  // setters may already call this.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Font());
  const TSize text = measure.Canvas()->TextExtent(Caption());
  const int TW = text.cx, TH = text.cy, W = Width(), H = FHeaderSize, S = FSizeSeparator;
  if (!WithImage()) {
    FCaptionX = (W - TW) / 2;
    FCaptionY = (H - TH) / 2;
  } else {
    const int IW = FImageList->Width(), IH = FImageList->Height();
    // Image, separator and caption are centred as one block. With W = 200, TW = 60, S = 4 and IW =
    // 16, ppiLeft puts the image at 60 and the caption at 80, which ends at 140 and leaves 60 on
    // the right too.
    switch (FPositionImage) {
      case ppiLeft:
        FImageX = (W - TW - S - IW) / 2;
        FImageY = (H - IH) / 2;
        FCaptionX = FImageX + S + IW;
        FCaptionY = (H - TH) / 2;
        break;
      case ppiRight:
        FCaptionX = (W - TW - S - IW) / 2;
        FCaptionY = (H - TH) / 2;
        FImageX = FCaptionX + TW + S;
        FImageY = (H - IH) / 2;
        break;
      case ppiTop:
        FImageX = (W - IW) / 2;
        FImageY = (H - TH - S - IH) / 2;
        FCaptionX = (W - TW) / 2;
        FCaptionY = FImageY + IH + S;
        break;
      case ppiBottom:
        FCaptionX = (W - TW) / 2;
        FCaptionY = (H - TH - S - IH) / 2;
        FImageX = (W - IW) / 2;
        FImageY = FCaptionY + TH + S;
        break;
    }
  }
  // The prepared faces contain the caption and image, so they have to be redrawn whenever these
  // places change.
  GenerateSkinPictures();
}

// Skin.

bool TKytToolPanel::FitsSkinElement(const TKytSkinElement& Element) const {
  return Element.GetPicturesCount() >= (Element.Masked ? 64 : 32);
}

// The pictures are allocated first because Layout fills them through ReSize. GetBackColor is
// called last for its side effect of storing the new Color.
void TKytToolPanel::SkinChanged() {
  if (Element()) FFaceColor = Element()->GetColor(9);
  CreateSkinPictures();
  Layout();
  FScrollBox->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(FScrollBox->Width(), FScrollBox->Height()));
  GetBackColor();
}

// Only allocates or frees; the drawing is left to GenerateSkinPictures. Both members come and go
// together, so testing one of them is enough, and without them Paint falls back to PaintFace.
void TKytToolPanel::CreateSkinPictures() {
  if (!Element()) {
    FHeaderPictures.reset();
    FStateRects.reset();
    return;
  }
  if (!FHeaderPictures) FHeaderPictures = std::make_unique<TBitmap>();
  if (!FStateRects) FStateRects = std::make_unique<std::array<TRect, 4>>();
}

// Needs an element, so callers check for one first. A missing entry counts as no offset.
int TKytToolPanel::Offset(int Index) const {
  const int data = Element()->GetData(static_cast<WORD>(Index));
  constexpr int kFarOff = 1 << 20;  // keeps the sums with positions within int
  return data == kKytMissingData ? 0 : std::clamp(data, -kFarOff, kFarOff);
}

void TKytToolPanel::GenerateSkinPictures() {
  TKytSkinElement* element = Element();
  if (!element || !FHeaderPictures) return;
  const int W = Width(), H = FHeaderSize;
  // An empty header keeps its earlier pictures; a later ReSize with a real size replaces them.
  if (W <= 0 || H <= 0) return;
  TBitmap background;
  background.SetSize(W, H);
  background.Canvas()->Brush()->SetColor(element->GetColor(9));
  background.Canvas()->FillRect(Rect(0, 0, W, H));
  TBitmap faces[4];
  TBitmap* results[4];
  for (int s = 0; s < 4; ++s) faces[s].SetSize(W, H), results[s] = &faces[s];
  BuildButtonSkinPictures(element->GetPictures(), element->Masked != 0, results, &background, element->GetColor(0),
                          element->GetColor(2), element->GetColor(4), element->GetColor(6));
  for (int s = 0; s < 4; ++s) {
    TCanvas* canvas = faces[s].Canvas();
    // Offsets lie in pairs by state: kDown, which is 2, reads entries 4 and 5, and its caption
    // colour is number 5.
    const int dx = Offset(2 * s), dy = Offset(2 * s + 1);
    if (WithImage()) {
      TImageList* list = (s == kHot || s == kDown) && FHotImageList ? FHotImageList : FImageList;
      list->Draw(canvas, dx + FImageX, dy + FImageY, FImageIndex, s != kDisabled);
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->Assign(Font());
    // The disabled caption is drawn twice in the 3D style: first one pixel down and right in
    // colour 8, then in colour 7 on top, which makes it look engraved.
    if (s == kDisabled && FStyle == fsRect3D) {
      canvas->Font()->SetColor(element->GetColor(8));
      canvas->TextOut(dx + FCaptionX + 1, dy + FCaptionY + 1, Caption());
    }
    canvas->Font()->SetColor(element->GetColor(s == kDisabled ? 7 : 2 * s + 1));
    canvas->TextOut(dx + FCaptionX, dy + FCaptionY, Caption());
  }
  // One sheet holds the four faces, two by two. For a header of 100 by 20, kDown lies at (0, 20)
  // to (100, 40).
  FHeaderPictures->SetSize(2 * W, 2 * H);
  *FStateRects = {Rect(0, 0, W, H), Rect(W, 0, 2 * W, H), Rect(0, H, W, 2 * H), Rect(W, H, 2 * W, 2 * H)};
  for (int s = 0; s < 4; ++s)
    FHeaderPictures->Canvas()->Draw((*FStateRects)[s].Left, (*FStateRects)[s].Top, &faces[s]);
}

// Painting.

void TKytToolPanel::DrawGradient(TCanvas* Canvas, TColor From, TColor To) {
  const int H = Height();
  if (H == 0) return;
  const COLORREF a = ColorToRGB(From), b = ColorToRGB(To);
  // Multiplying before dividing keeps the integer steps fine: from 100 to 200 over 50 rows, row 25
  // gets 150 and the last row 198, just short of the end colour.
  const auto channel = [H](int start, int end, int y) { return static_cast<BYTE>(start + y * (end - start) / H); };
  for (int y = 0; y < H; ++y) {
    Canvas->Brush()->SetColor(static_cast<TColor>(RGB(channel(GetRValue(a), GetRValue(b), y),
                                                     channel(GetGValue(a), GetGValue(b), y),
                                                     channel(GetBValue(a), GetBValue(b), y))));
    Canvas->FillRect(Rect(0, y, Width(), y + 1));
  }
}

// The themed or plain header with its line work, image and caption.
void TKytToolPanel::PaintFace(TCanvas* Canvas) {
  const int W = Width(), H = FHeaderSize;
  const bool enabled = Enabled();
  TKytSkinContainer* container = SkinContainer();
  TZorbThemeManager* manager = container ? container->ThemeManager() : nullptr;
  const bool themed = BindingThemed() && manager->IsComponentThemaOpen(u"GLOBALS");
  if (themed) {
    // The state is 4 when disabled, 3 when pressed under the pointer, 2 when active and 1
    // otherwise.
    const int state = !enabled ? 4 : Active() && FPressed ? 3 : Active() ? 2 : 1;
    manager->DrawThemeRect(Canvas->Handle(), Rect(0, 0, W, H), u"BUTTON", 1, state,
                           Parent() ? Parent()->Handle() : nullptr);
  } else {
    TColor face = FFaceColor, end = FEndFaceColor, pen = FBorderColor;
    if (enabled && Active()) {
      face = FPressed ? FDownFaceColor : FActiveFaceColor;
      end = FPressed ? FEndDownFaceColor : FEndActiveFaceColor;
      pen = FPressed ? FDownBorderColor : FActiveBorderColor;
    }
    Canvas->Pen()->SetColor(FStyle == fsFlatRect ? pen : clBtnHighlight);
    if (FGradient) {
      DrawGradient(Canvas, face, end);
      // With a clear brush the rectangle below draws only its border; a solid one would paint over
      // the gradient.
      Canvas->Brush()->SetStyle(bsClear);
    } else {
      Canvas->Brush()->SetColor(face);
    }
    Canvas->Rectangle(0, 0, W, H);
  }
  Canvas->Font()->Assign(Font());
  // The line work of the raised and pushed looks; the themed face has its own.
  TColor outer = clBtnShadow;
  const bool lines = !themed && FStyle == fsRect3D;
  // True when just one of active and pressed holds. The edge then becomes two pixels thick: a
  // shadow line inside, at x = 98 for W = 100, and the darker outer line drawn later at 99.
  if (lines && Active() != FPressed && !FGradient) {
    Canvas->Brush()->SetColor(clBtnShadow);
    Canvas->FillRect(Rect(W - 2, 2, W - 1, H - 2));
    Canvas->FillRect(Rect(0, H - 2, W - 1, H - 1));
    outer = cl3DDkShadow;
  }
  Canvas->Brush()->SetColor(outer);
  const bool pushed = enabled && FPressed && Active();
  // While pushed, the edge lines move to the top and left, and the image and caption move one
  // pixel down and right to match.
  const int shift = pushed ? 1 : 0;
  if (lines && pushed) {
    Canvas->FillRect(Rect(0, 0, W, 1));
    Canvas->FillRect(Rect(0, 1, 1, H - 1));
  } else if (lines) {
    Canvas->FillRect(Rect(W - 1, 1, W, H - 1));
    Canvas->FillRect(Rect(0, H - 1, W, H));
  }
  if (WithImage()) {
    const bool hot = enabled && (Active() || FPressed) && FHotImageList;
    (hot ? FHotImageList : FImageList)->Draw(Canvas, FImageX + shift, FImageY + shift, FImageIndex, enabled);
  }
  Canvas->Brush()->SetStyle(bsClear);
  // The light copy goes first, one pixel off, and the dark text over it. A disabled panel is never
  // pushed, so shift is 0 here.
  if (!enabled) {
    Canvas->Font()->SetColor(clBtnHighlight);
    Canvas->TextOut(FCaptionX + 1, FCaptionY + 1, Caption());
    Canvas->Font()->SetColor(cl3DDkShadow);
  }
  Canvas->TextOut(FCaptionX + shift, FCaptionY + shift, Caption());
}

void TKytToolPanel::Paint() {
  if (!Parent()) return;
  const int W = Width(), H = Height();
  // The panel is composed on a bitmap and copied over in one go, which avoids flicker.
  TBitmap picture;
  picture.SetSize(W, H);
  TCanvas* canvas = picture.Canvas();
  canvas->Brush()->SetColor(GetBackColor());
  canvas->FillRect(Rect(0, 0, W, H));
  if (Element() && FStateRects) {
    const int state = !Enabled() ? kDisabled : Active() ? (FPressed ? kDown : kHot) : kNormal;
    canvas->CopyRect(Rect(0, 0, W, FHeaderSize), FHeaderPictures->Canvas(), (*FStateRects)[state]);
  } else {
    PaintFace(canvas);
  }
  Canvas()->Draw(0, 0, &picture);
  // The focus rectangle is drawn by inverting pixels, so it goes on after the copy, onto a fresh
  // picture; a second one on the same pixels would erase it.
  if (!Element() && FFocused && TabStop()) Canvas()->DrawFocusRect(Rect(2, 2, W - 2, FHeaderSize - 2));
}

// Messages and input.

void TKytToolPanel::Dispatch(TMessage& Message) {
  // Cases that return keep the message from the base class; those that break still pass it on.
  switch (Message.Msg) {
    case WM_MOVE:
      NotifyParent(MSG_TOOLPANELMOVED, 0);
      break;
    case WM_SIZE:
      Layout();
      return;
    case WM_ERASEBKGND:
      if (KytCoverProgram()) break;  // that program's build lets the default erasing run
      // Reports the background as erased, since Paint covers the whole area anyway.
      Message.Result = 1;
      return;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (Message.WParam == VK_RETURN) {
        const bool down = Message.Msg == WM_KEYDOWN;
        FKeyPressed = down;
        if (down)
          MouseDown(mbLeft, {}, Width() / 2, Height() / 2);
        else
          MouseUp(mbLeft, {}, Width() / 2, Height() / 2);
      }
      return;
    case MSG_TOOLPANELCREATED:
      // The creation of a panel nested in this one is passed up unchanged, so wParam still names
      // the inner panel.
      if (Parent()) Message.Result = Parent()->Perform(Message.Msg, Message.WParam, Message.LParam);
      return;
    case WM_GETBKGRND:
      // The canvas comes in wParam; a sender without one gets nothing.
      if (auto* canvas = reinterpret_cast<TCanvas*>(Message.WParam)) {
        canvas->Brush()->SetColor(GetBackColor());
        canvas->FillRect(Rect(0, 0, Width(), Height()));
      }
      return;
    case CM_MOUSEENTER: {
      // The cursor is looked up because only the header counts as hot, not the body.
      POINT cursor{};
      GetCursorPos(&cursor);
      const TPoint at = ScreenToClient({cursor.x, cursor.y});
      if (at.X >= 0 && at.Y >= 0 && at.X < Width() && at.Y < FHeaderSize) {
        FHot = Enabled();
        if (OnMouseEnter) OnMouseEnter(this);
        Invalidate();
      }
      return;
    }
    case CM_MOUSELEAVE:
      FHot = false;
      if (OnMouseLeave) OnMouseLeave(this);
      Invalidate();
      return;
    case CM_ENTER:
      FFocused = Enabled() && TabStop();
      Invalidate();
      break;
    case CM_EXIT:
      FFocused = false;
      Invalidate();
      break;
    case CM_TEXTCHANGED:
      // The caption is part of the prepared header, so a new text needs both its place and the
      // pictures redone.
      CreateSkinPictures();
      ReSize();
      Invalidate();
      return;
    default:
      break;
  }
  TKytSkinned::Dispatch(Message);
}

void TKytToolPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKytSkinned::MouseDown(Button, Shift, X, Y);
  if (Y >= FHeaderSize) return;
  FPressed = Enabled();
  // CanFocus is asked first because focusing a hidden or disabled window raises an error in the
  // VCL. The designer never gets the focus moved.
  if (FPressed && TabStop() && !(ComponentState() & csDesigning) && CanFocus()) SetFocus();
  Invalidate();
}

// Catches crossings between header and body, for which no enter or leave message comes. FHot
// remembers the last side, so the events fire once per crossing and not with each move.
void TKytToolPanel::MouseMove(TShiftState, int X, int Y) {
  const bool inHeader = X >= 0 && Y >= 0 && X < Width() && Y < FHeaderSize;
  if (inHeader && Enabled() && !FHot) {
    FHot = true;
    if (OnMouseEnter) OnMouseEnter(this);
    Invalidate();
  } else if (!inHeader && FHot) {
    FHot = false;
    if (OnMouseLeave) OnMouseLeave(this);
    Invalidate();
  }
}

void TKytToolPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKytSkinned::MouseUp(Button, Shift, X, Y);
  if (!FPressed) {
    Repaint();
    return;
  }
  // Cleared before the parent and OnClick are told, so that a repaint they cause shows the header
  // released. They also find FUpPosition already flipped.
  FPressed = false;
  Invalidate();
  if (X >= 0 && Y >= 0 && X < Width() && Y < Height() && Enabled()) {
    FUpPosition = !FUpPosition;
    NotifyParent(MSG_TOOLPANELTOGGLED, 1);
    if (OnClick) OnClick(this);
  }
}
