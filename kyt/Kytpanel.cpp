/*
 * Copies the skin element's colours, style and font into the panel when the skin changes, then
 * paints from those stored values. Draw works on the control's canvas in layers: border and face,
 * then the shared picture, then the caption. The rectangle left by the border step bounds the two
 * later layers, so the order matters.
 */
#include "kyt/Kytpanel.h"

#include "kyt/Kytshareimage.h"
#include "kyt/Zorbthememanager.h"

namespace {

UINT AlignmentFlag(TAlignment Alignment) {
  return Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
}

// The low byte of a skin's data word; bytes past the enumeration draw flat, as 1 and 2 do.
TKytBorderStyle StyleFromByte(int Word) {
  // A word of -1 masks to 255, matches neither style and so ends as sFlatRect.
  const int low = Word & 0xFF;
  return low == sRect3D ? sRect3D : low == sFlatRoundRect ? sFlatRoundRect : sFlatRect;
}

}  // namespace

TKytPanel::TKytPanel(TComponent* AOwner) : TKytSkinned(AOwner, u"TKytPanel") {}

void TKytPanel::SetBorderColor(TColor Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  Invalidate();
}

void TKytPanel::SetStyle(TKytBorderStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Invalidate();
}

void TKytPanel::SetShareImage(TKytShareImage* Value) {
  if (Value == FShareImage) return;
  // The old image must be unregistered before the pointer is overwritten; the new one is
  // registered so that Notification can clear the pointer when it is freed.
  if (FShareImage) FShareImage->RemoveFreeNotification(this);
  FShareImage = Value;
  if (FShareImage) FShareImage->FreeNotification(this);
  Invalidate();
}

void TKytPanel::SkinChanged() {
  ApplyElement();
  Invalidate();
}

void TKytPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TKytSkinned::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FShareImage) SetShareImage(nullptr);
}

void TKytPanel::ApplyElement() {
  TKytSkinElement* element = Element();
  if (!element) return;
  FBorderColor = element->GetColor(1);
  FStyle = StyleFromByte(element->GetData(2));
  // Word 0 picks the source of the face colour and word 1 that of the font: -1 leaves the property
  // as it is, 0 takes the element's own value, any other number follows the parent.
  if (const int word = element->GetData(0); word != -1) {
    if (word != 0)
      SetParentColor(true);
    else
      SetColor(element->GetColor(0));
  }
  if (const int word = element->GetData(1); word != -1) {
    if (word != 0)
      SetParentFont(true);
    else if (TFont* font = element->GetFont(0))
      Font()->Assign(font);
  }
}

bool TKytPanel::Themed() const {
  TKytSkinContainer* container = SkinContainer();
  // A skin element wins over the theme. Draw uses the container and its manager unchecked once
  // this has returned true.
  if (Element() || !container || !container->UseTheme()) return false;
  TZorbThemeManager* manager = container->ThemeManager();
  return manager && manager->GetIsOpen();
}

void TKytPanel::Draw(TBitmap* Scratch) {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  TRect rect = client;
  const bool themed = Themed();
  const bool bevelled = BevelOuter() != bvNone || BevelInner() != bvNone;
  if (FStyle != sRect3D || themed) {
    if (themed && bevelled) {
      SkinContainer()->ThemeManager()->DrawThemeRect(canvas->Handle(), client, u"EDIT", 11, 11,
                                                Parent() ? Parent()->Handle() : nullptr);
      // The fill starts one pixel in so that it does not cover the frame just drawn.
      rect = Rect(client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1);
    }
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(rect);
    canvas->Brush()->SetStyle(bsClear);
    if (!themed && bevelled) {
      canvas->Pen()->SetColor(FBorderColor);
      canvas->Rectangle(client);
    }
    rect = client;
  } else {
    // Frame3D shrinks rect by the width it draws, so the rings nest: with both bevels 1 wide and a
    // border width of 2, the face starts 4 pixels in.
    auto frame = [&](TBevelCut Bevel) {
      if (Bevel == bvNone) return;
      const bool lowered = Bevel == bvLowered;
      Frame3D(canvas, rect, lowered ? clBtnShadow : clBtnHighlight,
              lowered ? clBtnHighlight : clBtnShadow, BevelWidth());
    };
    frame(BevelOuter());
    Frame3D(canvas, rect, Color(), Color(), BorderWidth());
    frame(BevelInner());
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(rect);
    canvas->Brush()->SetStyle(bsClear);
  }
  if (FShareImage && rect.Width() > 0 && rect.Height() > 0) {
    Scratch->Canvas()->Brush()->SetColor(canvas->Brush()->Color());
    // The picture stays one pixel inside rect: 100 by 20 gives a 98 by 18 bitmap, and 2 by 2 gives
    // an empty one, which is skipped.
    Scratch->SetSize(std::max(rect.Width() - 2, 0), std::max(rect.Height() - 2, 0));
    if (!Scratch->Empty()) {
      Scratch->Canvas()->FillRect(Rect(0, 0, Scratch->Width(), Scratch->Height()));
      FShareImage->Draw(Scratch);
      canvas->CopyRect(Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1),
                       Scratch->Canvas(), Rect(0, 0, Scratch->Width(), Scratch->Height()));
    }
  }
  canvas->SetFont(Font());
  const int height = canvas->TextHeight(u"W");
  RECT text{rect.Left, (rect.Top + rect.Bottom - height) / 2, rect.Right, 0};
  text.bottom = text.top + height;
  const String caption = Caption();
  // DrawText is called on the handle: the clear brush must reach it first.
  SetBkMode(canvas->Handle(), TRANSPARENT);
  DrawTextW(canvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &text,
            DT_EXPANDTABS | DT_VCENTER | AlignmentFlag(Alignment()));
}

void TKytPanel::Paint() {
  TBitmap scratch;
  Draw(&scratch);
}

void TKytPanel::WndProc(TMessage& Message) {
  if (Message.Msg == MSG_SHAREIMAGE) {
    // WParam carries the image concerned, so messages about other images cause no repaint.
    if (FShareImage && Message.WParam == reinterpret_cast<WPARAM>(FShareImage)) Refresh();
    return;
  }
  TCustomPanel::WndProc(Message);
}
