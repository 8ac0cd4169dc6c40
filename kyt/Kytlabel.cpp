/*
 * Paints a text over a cached copy of its background, so a repaint need not ask the parent again.
 * The cache is thrown away when size, position, colour, transparency or the parent's background
 * changes, and Paint makes it anew when it finds none. While AutoSize is on, text, font and skin
 * changes go through FitTo, which sets the bounds from the measured caption. The drawing flags sit
 * in one field, rebuilt by the setters for alignment, layout, accelerator and wrapping.
 */
#include "kyt/Kytlabel.h"

#include "kyt/Kytdrawing.h"
#include "kyt/Zorbthememanager.h"

namespace {

const String kHeader = u"HEADER";

}  // namespace

TKytLabel::TKytLabel(TComponent* AOwner)
    : TKytSkinned(AOwner, u"TKytLabel", {kHeader}) {
  SetParentColor(true);
  SetParentFont(true);
  SetAutoSize(true);
}

TKytLabel::~TKytLabel() = default;

void TKytLabel::SetCaption(const String& Value) {
  // A new text comes back as CM_TEXTCHANGED, as one set through TControl does.
  if (Value == Caption())
    CaptionChanged();
  else
    TControl::SetCaption(Value);
}

void TKytLabel::CaptionChanged() {
  if (AutoSize()) FitTo();
  Invalidate();
}

void TKytLabel::SetFont(TFont* Value) {
  Font()->Assign(Value);
  if (AutoSize()) FitTo();
  Invalidate();
}

void TKytLabel::SetColor(TColor Value) {
  TCustomControl::SetColor(Value);
  DropBackPicture();
  Invalidate();
}

void TKytLabel::SetTransparent(bool Value) {
  FTransparent = Value;
  DropBackPicture();
  Invalidate();
}

void TKytLabel::SetAutoSize(bool Value) {
  TCustomControl::SetAutoSize(Value);
  if (Value) FitTo();
  Invalidate();
}

void TKytLabel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  RefreshFormat();
  Invalidate();
}

void TKytLabel::SetLayout(TTextLayout Value) {
  FLayout = Value;
  RefreshFormat();
  Invalidate();
}

void TKytLabel::SetShowAccelChar(bool Value) {
  FShowAccelChar = Value;
  RefreshFormat();
  Invalidate();
}

void TKytLabel::SetWordWrap(bool Value) {
  FWordWrap = Value;
  RefreshFormat();
  Invalidate();
}

void TKytLabel::RefreshFormat() {
  // Wrapping counts only with AutoSize off. DrawText honours vertical centring and bottom
  // alignment on single lines alone, so they have no effect beside DT_WORDBREAK. Wrapped, centred
  // text at the top with accelerators shown gives DT_WORDBREAK plus DT_CENTER.
  FFormat = AutoSize() || !FWordWrap ? DT_SINGLELINE : DT_WORDBREAK;
  if (!FShowAccelChar) FFormat |= DT_NOPREFIX;
  if (FAlignment == taRightJustify) FFormat |= DT_RIGHT;
  if (FAlignment == taCenter) FFormat |= DT_CENTER;
  if (FLayout == tlCenter) FFormat |= DT_VCENTER;
  if (FLayout == tlBottom) FFormat |= DT_BOTTOM;
}

void TKytLabel::FitTo() {
  // Measured on a bitmap: the label may have no window yet.
  TBitmap measure;
  measure.Canvas()->SetFont(Font());
  const TSize size = measure.Canvas()->TextExtent(Caption());
  SetBounds(Left(), Top(), size.cx, size.cy);
  DropBackPicture();
}

void TKytLabel::SetBackPicture() {
  // The size is set on creation only, so a change of size has to drop the copy instead of
  // refilling it.
  if (!FBackPicture) {
    FBackPicture = std::make_unique<TBitmap>();
    FBackPicture->SetSize(Width(), Height());
    FBackPicture->Canvas()->Brush()->SetStyle(bsSolid);
  }
  TCanvas* canvas = FBackPicture->Canvas();
  if (FTransparent) {
    DrawParentBackground(this, canvas);
  } else {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(Rect(-1, -1, Width() + 1, Height() + 1));
  }
}

bool TKytLabel::Themed() const {
  TKytSkinContainer* container = SkinContainer();
  if (!container || !container->UseTheme() || !container->ThemeManager()) return false;
  return container->ThemeManager()->IsComponentThemaOpen(kHeader);
}

void TKytLabel::Paint() {
  if (!Parent()) return;
  if (!FBackPicture) SetBackPicture();
  TBitmap working;
  // The text goes onto a second copy, so the cached background stays free of it and serves the
  // next paint.
  working.Assign(FBackPicture.get());
  const TRect area = Rect(0, 0, Width(), Height());
  const String caption = Caption();
  if (Themed()) {
    SkinContainer()->ThemeManager()->DrawThemeText(working.Canvas()->Handle(), area, kHeader, 0,
                                                   Enabled() ? 0 : 4, caption, 0);
  } else {
    TCanvas* canvas = working.Canvas();
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetFont(Font());
    // DrawText is called on the handle: the clear brush must reach it first.
    SetBkMode(canvas->Handle(), TRANSPARENT);
    RECT rect{area.Left, area.Top, area.Right, area.Bottom};
    DrawTextW(canvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &rect, FFormat);
  }
  Canvas()->Draw(0, 0, &working);
}

void TKytLabel::SkinChanged() {
  if (Element()) {
    // The font is copied into the label's own, so it stays after the element is gone. An element
    // without a font leaves the present one.
    if (TFont* font = Element()->GetFont(0)) Font()->Assign(font);
    if (AutoSize()) FitTo();
  }
  Invalidate();
}

void TKytLabel::ThemaChanged(bool) {
  // FitTo drops the back picture itself, so both branches end without one.
  if (AutoSize())
    FitTo();
  else
    DropBackPicture();
}

void TKytLabel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE:
    case WM_SIZE:
    case MSG_REFRESHBKGRND:
    case CM_COLORCHANGED:
      // These messages end here and do not reach the base class. The next paint rebuilds the
      // background for the new place, size or colour.
      DropBackPicture();
      Invalidate();
      return;
    case CM_FONTCHANGED:  // also a font set through TControl or taken from the parent
      DropBackPicture();
      if (AutoSize()) FitTo();
      Invalidate();
      return;
    case CM_TEXTCHANGED:
      CaptionChanged();
      return;
    case WM_ERASEBKGND:
      // Reports the background as erased: Paint covers the whole area, and erasing before it would
      // flicker.
      Message.Result = 1;
      return;
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}
