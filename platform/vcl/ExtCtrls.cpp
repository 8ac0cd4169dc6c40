/*
 * Panels, labels, shapes and images keep their look in plain fields and paint it on their canvas
 * when asked. Setters return early if nothing changes; otherwise they store the value and call
 * Invalidate, so drawing happens later in Paint. Text goes through DrawTextW, both to measure and
 * to draw, so the two agree as long as they share flags and font. The shape and the image own
 * their pen, brush and picture, and listen to OnChange so that edits made directly on those
 * objects also repaint.
 */
#include "platform/vcl/ExtCtrls.h"

#include <algorithm>

#include "platform/vcl/Gdi.h"

namespace {

UINT AlignmentFlag(TAlignment alignment) {
  return alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
}

}  // namespace

// Works on inclusive edges: Right and Bottom step in by one before the loop and back out after it.
// A Rect of (0, 0, 185, 41) with Width 1 draws along 0, 184 and 40 and comes back as (1, 1, 184,
// 40). With Width 0 nothing is drawn and Rect is unchanged.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  Canvas->Pen()->SetWidth(1);
  --Rect.Bottom;
  --Rect.Right;
  for (; Width > 0; --Width) {
    Canvas->Pen()->SetColor(TopColor);
    Canvas->Polyline({{Rect.Left, Rect.Bottom}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}});
    Canvas->Pen()->SetColor(BottomColor);
    // A polyline leaves out its end point, so this one runs to Left - 1 to cover the bottom-left
    // pixel. Both corners shared by the two lines end up in BottomColor.
    Canvas->Polyline({{Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {Rect.Left - 1, Rect.Bottom}});
    Rect = TRect{Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
  }
  ++Rect.Bottom;
  ++Rect.Right;
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() << csAcceptsControls << csOpaque);
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (alignment_ == Value) return;
  alignment_ = Value;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  if (bevelInner_ == Value) return;
  bevelInner_ = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  if (bevelOuter_ == Value) return;
  bevelOuter_ = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int Value) {
  // Clamped before the comparison, so setting 0 on a panel whose width is 1 changes nothing.
  Value = std::max(Value, 1);
  if (bevelWidth_ == Value) return;
  bevelWidth_ = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(int Value) {
  Value = std::max(Value, 0);
  if (borderWidth_ == Value) return;
  borderWidth_ = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::WndProc(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_COLORCHANGED || Message.Msg == CM_FONTCHANGED) Invalidate();
}

// Works from the outside in: each Frame3D call shrinks rect, so the border starts where the outer
// bevel ended, and the fill and the caption use only what is left.
void TCustomPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  auto colors = [](TBevelCut bevel, TColor& top, TColor& bottom) {
    // Only bvLowered swaps the colours; bvSpace is drawn like bvRaised.
    top = bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = bevel == bvLowered ? clBtnHighlight : clBtnShadow;
  };
  TColor top = 0, bottom = 0;
  if (bevelOuter_ != bvNone) {
    colors(bevelOuter_, top, bottom);
    Frame3D(canvas, rect, top, bottom, bevelWidth_);
  }
  Frame3D(canvas, rect, Color(), Color(), borderWidth_);
  if (bevelInner_ != bvNone) {
    colors(bevelInner_, top, bottom);
    Frame3D(canvas, rect, top, bottom, bevelWidth_);
  }
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(rect);
  canvas->Brush()->SetStyle(bsClear);
  canvas->SetFont(Font());
  int fontHeight = canvas->TextHeight(u"W");
  // Centres one line by hand, because DT_VCENTER has effect only together with DT_SINGLELINE. From
  // Top 1 and Bottom 40, a font height of 13 gives Top 14 and Bottom 27.
  rect.Top = (rect.Bottom + rect.Top - fontHeight) / 2;
  rect.Bottom = rect.Top + fontHeight;
  String caption = Caption();
  RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  DrawTextW(canvas->Handle(), caption.c_str(), -1, &r, DT_EXPANDTABS | DT_VCENTER | AlignmentFlag(alignment_));
}

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() << csReplicatable);
  SetParentColor(true);
  SetBounds(0, 0, 65, 17);
  SetAutoSize(true);
}

UINT TLabel::TextFlags() const {
  return DT_EXPANDTABS | AlignmentFlag(alignment_) | (wordWrap_ ? DT_WORDBREAK : 0);
}

void TLabel::SetAlignment(TAlignment Value) {
  if (alignment_ == Value) return;
  alignment_ = Value;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout Value) {
  if (layout_ == Value) return;
  layout_ = Value;
  Invalidate();
}

void TLabel::SetWordWrap(bool Value) {
  if (wordWrap_ == Value) return;
  wordWrap_ = Value;
  Invalidate();
}

void TLabel::SetTransparent(bool Value) {
  if (transparent_ == Value) return;
  transparent_ = Value;
  Invalidate();
}

void TLabel::WndProc(TMessage& Message) {
  TGraphicControl::WndProc(Message);
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
    // The new size is set before the repaint is requested. Left and Top stay, so an auto-sized
    // label grows to the right and down.
    if (AutoSize()) {
      int width = Width(), height = Height();
      if (CanAutoSize(width, height)) SetBounds(Left(), Top(), width, height);
    }
    Invalidate();
  }
}

// With word wrap the present width is the limit and the text grows in height; without it the
// rectangle starts at width 0 and DT_CALCRECT widens it to the text.
bool TLabel::CanAutoSize(int& NewWidth, int& NewHeight) {
  Canvas()->SetFont(Font());
  RECT r{0, 0, wordWrap_ ? Width() : 0, 0};
  // An empty caption is measured as one space, so the label keeps the height of a line.
  String caption = Caption().empty() ? String(u" ") : Caption();
  DrawTextW(Canvas()->Handle(), caption.c_str(), -1, &r, TextFlags() | DT_CALCRECT);
  NewWidth = r.right - r.left;
  NewHeight = r.bottom - r.top;
  return true;
}

void TLabel::Paint() {
  TCanvas* canvas = Canvas();
  TRect client = ClientRect();
  if (!transparent_) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(client);
  }
  canvas->Brush()->SetStyle(bsClear);
  canvas->SetFont(Font());
  String caption = Caption();
  RECT r{client.Left, client.Top, client.Right, client.Bottom};
  // DrawTextW starts at the top, so the other layouts measure the text first and move r.top. In a
  // client height of 40, text 13 high starts at 13 for tlCenter and at 27 for tlBottom.
  if (layout_ != tlTop) {
    RECT measured = r;
    DrawTextW(canvas->Handle(), caption.c_str(), -1, &measured, TextFlags() | DT_CALCRECT);
    int textHeight = measured.bottom - measured.top;
    r.top = layout_ == tlBottom ? r.bottom - textHeight : (r.top + r.bottom - textHeight) / 2;
  }
  if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  DrawTextW(canvas->Handle(), caption.c_str(), -1, &r, TextFlags());
}

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner), pen_(new TPen), brush_(new TBrush) {
  SetBounds(0, 0, 65, 65);
  // Callers change the pen and brush through Pen() and Brush(), past any setter of the shape;
  // these handlers are what makes such a change visible.
  pen_->OnChange = [this](TObject*) { Invalidate(); };
  brush_->OnChange = [this](TObject*) { Invalidate(); };
}

TShape::~TShape() {
  delete pen_;
  delete brush_;
}

void TShape::SetShape(TShapeType Value) {
  if (shape_ == Value) return;
  shape_ = Value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas* canvas = Canvas();
  canvas->SetPen(pen_);
  canvas->SetBrush(brush_);
  // The pen is centred on the outline, so the outline moves in by half the pen to keep the stroke
  // inside the control. A pen of 5 in a width of 65 gives x = 2 and w = 61.
  int x = pen_->Width() / 2, y = x;
  int w = Width() - pen_->Width() + 1, h = Height() - pen_->Width() + 1;
  // A pen of width 0 still draws one pixel, so it needs the same size as width 1; without this
  // step w would be 66 in a control 65 wide.
  if (pen_->Width() == 0) {
    --w;
    --h;
  }
  // The shorter side sets the square and the circle, centred along the longer side, and also the
  // corner size of the round shapes.
  int s = std::min(w, h);
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  switch (shape_) {
    case stRectangle:
    case stSquare: canvas->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    case stRoundSquare: canvas->RoundRect(x, y, x + w, y + h, s / 4, s / 4); break;
    case stEllipse:
    case stCircle: canvas->Ellipse(x, y, x + w, y + h); break;
  }
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), picture_(new TPicture) {
  SetBounds(0, 0, 105, 105);
  picture_->OnChange = [this](TObject*) { Invalidate(); };
}

TImage::~TImage() { delete picture_; }

void TImage::SetStretch(bool Value) {
  if (stretch_ == Value) return;
  stretch_ = Value;
  Invalidate();
}

void TImage::SetCenter(bool Value) {
  if (center_ == Value) return;
  center_ = Value;
  Invalidate();
}

void TImage::SetProportional(bool Value) {
  if (proportional_ == Value) return;
  proportional_ = Value;
  Invalidate();
}

TRect TImage::DestRect() const {
  int w = picture_->Width(), h = picture_->Height();
  int cw = Width(), ch = Height();
  // Proportional alone only shrinks a picture that is too large; together with Stretch it also
  // enlarges a small one.
  if (stretch_ || (proportional_ && (w > cw || h > ch))) {
    if (proportional_ && w > 0 && h > 0) {
      // Cross products compare the two ratios without rounding. A 200 x 100 picture in a 105 x 105
      // control gives 10500 against 21000, so the width limits: w = 105, h = 52, and centring puts
      // y at 26.
      if (static_cast<long long>(cw) * h > static_cast<long long>(ch) * w) {
        w = ch * w / h;
        h = ch;
      } else {
        h = cw * h / w;
        w = cw;
      }
    } else {
      // Also taken for a stretched picture with no size, which keeps the divisions above away from
      // zero.
      w = cw;
      h = ch;
    }
  }
  int x = 0, y = 0;
  if (center_) {
    x = (cw - w) / 2;
    y = (ch - h) / 2;
  }
  return TRect{x, y, x + w, y + h};
}

void TImage::Paint() {
  if (picture_->Graphic() != nullptr) Canvas()->StretchDraw(DestRect(), picture_->Graphic());
}
