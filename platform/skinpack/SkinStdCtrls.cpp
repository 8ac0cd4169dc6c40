/*
 * Paints check and radio boxes, labels, panels, bevels and a splitter from their skin sections, or
 * in a plain look with system colours and frame controls when there is nothing to draw from. Each
 * Paint looks its section up anew, so a property change mostly needs no more than an Invalidate.
 * The splitter descends from TSplitter and therefore does its own binding, release and lookup,
 * while the others inherit these from TspSkinCustomControl. The panel also overrides
 * PaintBackground, through which skinned controls placed on it fill what shows behind them.
 */
#include "platform/skinpack/SkinStdCtrls.h"

#include "platform/skinpack/SkinDraw.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"

namespace {

// Side of the plain check or radio mark, in pixels.
constexpr int kMarkSize = 13;

}  // namespace

TspSkinCheckRadioBox::TspSkinCheckRadioBox(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  SetSkinDataName(u"checkbox");
  SetBounds(0, 0, 120, 20);
  SetTabStop(true);
}

void TspSkinCheckRadioBox::SetRadio(bool Value) {
  if (FRadio == Value) return;
  FRadio = Value;
  // The section name follows the kind only while it is still the other kind's default; a name
  // chosen by the caller is kept.
  if (SkinDataName() == (Value ? u"checkbox" : u"radiobox")) SetSkinDataName(Value ? u"radiobox" : u"checkbox");
  Invalidate();
}

void TspSkinCheckRadioBox::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // Checking a radio button clears the others that share its GroupIndex and parent. Those calls
  // pass false, so they skip this loop and the recursion stops after one level. Clearing a button
  // selects no other, so a group may have none checked.
  if (Value && FRadio && Parent()) {
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TspSkinCheckRadioBox*>(Parent()->Controls(i));
          other && other != this && other->FRadio && other->FGroupIndex == FGroupIndex)
        other->SetChecked(false);
  }
  Invalidate();
}

void TspSkinCheckRadioBox::Click() {
  // The state changes before the base Click, so an OnClick handler reads the new value. Clicking a
  // checked radio button leaves it checked.
  SetChecked(FRadio ? true : !FChecked);
  TspSkinCustomControl::Click();
}

void TspSkinCheckRadioBox::KeyPress(char16_t& Key) {
  // The base class runs first, so an OnKeyPress handler can change Key and thereby keep the space
  // from clicking.
  TspSkinCustomControl::KeyPress(Key);
  if (Key == u' ') Click();
}

void TspSkinCheckRadioBox::Paint() {
  TCanvas* canvas = Canvas();
  const auto* data = SkinDataAs<TspDataSkinCheckRadioControl>();
  TBitmap* picture = Picture(data);
  const TRect all = ClientRect();
  // A section may have mark images but no frame. Then the parent's background is painted here and
  // the mark still comes from the skin below.
  if (data && picture && !data->SkinRect.IsEmpty()) DrawNineSlice(canvas, all, picture, NineSliceOf(data, data->SkinRect), MaskPicture(data));
  else PaintParentBackground(canvas);
  const bool hot = MouseInControl() && Enabled();
  TRect mark;
  int textLeft;
  if (data && picture) {
    // Disabled takes precedence over hot, and hot over normal.
    const TRect* rect = !Enabled() ? (FChecked ? &data->DisabledCheckImageRect : &data->DisabledUnCheckImageRect)
                        : hot      ? (FChecked ? &data->ActiveCheckImageRect : &data->ActiveUnCheckImageRect)
                                   : (FChecked ? &data->CheckImageRect : &data->UnCheckImageRect);
    // A section without an image for the hot or disabled state uses the normal one for the same
    // checked state.
    if (rect->IsEmpty()) rect = FChecked ? &data->CheckImageRect : &data->UnCheckImageRect;
    const TRect area = data->SkinRect.IsEmpty() ? all : SkinClientRect(data, all);
    // The mark is centred by height: an image 13 high in an area of 20 starts (20 - 13) / 2 = 3
    // pixels down.
    DrawPicturePart(canvas, area.Left, area.Top + (area.Height() - rect->Height()) / 2, picture, *rect);
    textLeft = area.Left + rect->Width() + 4;
    SelectFont(canvas, &data->Font, !Enabled() ? data->DisabledFontColor : hot ? data->ActiveFontColor : data->Font.Color);
  } else {
    // In a control 20 high the top is (20 - 13) / 2 = 3 and the bottom (20 + 13) / 2 = 16, which
    // keeps the mark 13 high.
    mark = {all.Left, all.Top + (all.Height() - kMarkSize) / 2, all.Left + kMarkSize, all.Top + (all.Height() + kMarkSize) / 2};
    RECT r{mark.Left, mark.Top, mark.Right, mark.Bottom};
    UINT state = (FRadio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (FChecked ? DFCS_CHECKED : 0) | (Enabled() ? 0 : DFCS_INACTIVE);
    DrawFrameControl(canvas->Handle(), &r, DFC_BUTTON, state);
    textLeft = mark.Right + 4;
    SelectFont(canvas, nullptr, 0);
    // Has to follow SelectFont, which resets the canvas font and its colour to DefaultFont.
    if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  }
  const String caption = Caption();
  DrawSkinText(canvas, caption, {textLeft, all.Top, all.Right, all.Bottom}, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (Focused() && !caption.empty()) {
    const TSize size = canvas->TextExtent(caption);
    const int top = all.Top + (all.Height() - size.cy) / 2;
    // The frame stands one pixel outside the text and stops at the control's right edge when the
    // caption is longer than the control.
    canvas->DrawFocusRect({textLeft - 1, top - 1, std::min<int>(all.Right, textLeft + size.cx + 1), top + size.cy + 1});
  }
}

TspSkinStdLabel::TspSkinStdLabel(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  SetSkinDataName(u"stdlabel");
  SetBounds(0, 0, 65, 13);
}

void TspSkinStdLabel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}

void TspSkinStdLabel::SetLink(bool Value) {
  FLink = Value;
  SetCursor(Value ? crHandPoint : crDefault);
  Invalidate();
}

void TspSkinStdLabel::Paint() {
  TCanvas* canvas = Canvas();
  PaintParentBackground(canvas);
  const auto* data = SkinDataAs<TspDataSkinStdLabelControl>();
  // Only a link reacts to the mouse; other labels keep their normal colour under it.
  const bool hot = FLink && MouseInControl();
  if (data) {
    SelectFont(canvas, &data->Font, !Enabled() ? data->DisabledFontColor : hot ? data->ActiveFontColor : data->Font.Color);
  } else {
    SelectFont(canvas, nullptr, 0);
    if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  }
  // Without the skin's font the control's own font (a link's bold underlined navy) stands.
  if (!data || !UseSkinFont()) {
    canvas->SetFont(Font());
    // SetFont brought the font's own colour along, so the hot colour has to be set after it.
    if (hot && data) canvas->Font()->SetColor(data->ActiveFontColor);
  }
  const UINT align = FAlignment == taRightJustify ? DT_RIGHT : FAlignment == taCenter ? DT_CENTER : DT_LEFT;
  DrawSkinText(canvas, Caption(), {0, 0, Width(), Height()}, align | DT_TOP | DT_SINGLELINE);
}

TspSkinPanel::TspSkinPanel(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  SetSkinDataName(u"panel");
  SetBounds(0, 0, 185, 41);
  SetControlStyle(ControlStyle() << csAcceptsControls);
}

void TspSkinPanel::SetBorderStyle(TBevelCut Value) {
  FBorderStyle = Value;
  Invalidate();
}

// Paint calls this for the panel itself, and skinned children call it through
// PaintParentBackground. Both pass the whole client area, shifted for a child. The full picture is
// fitted to Rect, so passing just a part of the area would squeeze the whole frame into that part.
void TspSkinPanel::PaintBackground(TCanvas* Canvas, const TRect& Rect) {
  const auto* data = SkinDataAs<TspDataSkinPanelControl>();
  TBitmap* picture = Picture(data);
  if (!data || !picture) return TspSkinCustomControl::PaintBackground(Canvas, Rect);
  TspNineSlice slice = NineSliceOf(data, data->SkinRect);
  // Without a border, only the middle between LTPoint and RBPoint is stretched over the panel,
  // which leaves the frame out.
  if (FBorderStyle == bvNone) slice = WholeSlice({data->SkinRect.Left + data->LTPoint.X, data->SkinRect.Top + data->LTPoint.Y,
                                                 data->SkinRect.Left + data->RBPoint.X, data->SkinRect.Top + data->RBPoint.Y});
  DrawNineSlice(Canvas, Rect, picture, slice, MaskPicture(data));
}

void TspSkinPanel::Paint() {
  TCanvas* canvas = Canvas();
  const TRect all = ClientRect();
  PaintBackground(canvas, all);
  const auto* data = SkinDataAs<TspDataSkinPanelControl>();
  // The plain look has a border for bvFrame alone. FrameRect draws with the brush, so the colour
  // is set there and not on the pen.
  if (!data && FBorderStyle == bvFrame) {
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FrameRect(all);
  }
  SelectFont(canvas, data ? &data->Font : nullptr, data ? data->Font.Color : 0);
  if (!Caption().empty()) DrawSkinText(canvas, Caption(), {all.Left, all.Top, all.Right, all.Bottom}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

TspSkinBevel::TspSkinBevel(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  SetSkinDataName(u"bevel");
  SetBounds(0, 0, 50, 50);
}

void TspSkinBevel::SetShape(TspBevelShape Value) {
  FShape = Value;
  Invalidate();
}

void TspSkinBevel::Paint() {
  TCanvas* canvas = Canvas();
  PaintParentBackground(canvas);
  const auto* data = SkinDataAs<TspDataSkinBevel>();
  // The bevel takes just two colours from its section and needs no picture.
  const TColor light = data ? data->LightColor : clBtnHighlight, dark = data ? data->DarkColor : clBtnShadow;
  const int w = Width(), h = Height();
  // LineTo leaves out its end point, so lines that reach the far edge run to w or h and not to one
  // less.
  auto line = [&](TColor color, int x0, int y0, int x1, int y1) {
    canvas->Pen()->SetColor(color);
    canvas->MoveTo(x0, y0);
    canvas->LineTo(x1, y1);
  };
  switch (FShape) {
    // In the four line shapes the dark line lies above or to the left of the light one, which
    // makes them look like a groove cut into the surface.
    case bsTopLine: line(dark, 0, 0, w, 0), line(light, 0, 1, w, 1); break;
    case bsBottomLine: line(dark, 0, h - 2, w, h - 2), line(light, 0, h - 1, w, h - 1); break;
    case bsLeftLine: line(dark, 0, 0, 0, h), line(light, 1, 0, 1, h); break;
    case bsRightLine: line(dark, w - 2, 0, w - 2, h), line(light, w - 1, 0, w - 1, h); break;
    case bsBox:
    case bsFrame:
      // The clear brush keeps Rectangle from filling the inside. Its right and bottom are
      // exclusive, so in a 50 by 50 bevel the dark outline covers 0 to 48 and the light one, drawn
      // over it, 1 to 49.
      canvas->Brush()->SetStyle(bsClear);
      canvas->Pen()->SetColor(dark);
      canvas->Rectangle(0, 0, w - 1, h - 1);
      canvas->Pen()->SetColor(light);
      canvas->Rectangle(1, 1, w, h);
      break;
  }
}

TspSkinSplitter::TspSkinSplitter(TComponent* AOwner) : TSplitter(AOwner) {
  FSkinDataName = u"vsplitter";
  PublishObjectProperty(
      u"SkinData", [this] { return static_cast<TObject*>(FSkinData); },
      [this](TObject* Value) { SetSkinData(dynamic_cast<TspSkinData*>(Value)); });
}

TspSkinSplitter::~TspSkinSplitter() {
  if (FSkinData) FSkinData->RemoveClient(this);
}

void TspSkinSplitter::SetSkinData(TspSkinData* Value) {
  TspSkinData::Bind(this, this, FSkinData, Value);
  Invalidate();
}

void TspSkinSplitter::SetSkinDataName(const String& Value) {
  FSkinDataName = Value;
  Invalidate();
}

void TspSkinSplitter::SetBeveled(bool Value) {
  FBeveled = Value;
  Invalidate();
}

void TspSkinSplitter::Notification(TComponent* AComponent, TOperation Operation) {
  TSplitter::Notification(AComponent, Operation);
  // Cleared so that neither Paint nor the destructor reaches for skin data that has gone.
  if (Operation == opRemove && AComponent == FSkinData) FSkinData = nullptr;
}

void TspSkinSplitter::Paint() {
  // No skin data, an empty skin and an unknown section all give a negative index and end in the
  // plain look below.
  const int index = FSkinData && !FSkinData->Empty() ? FSkinData->GetControlIndex(FSkinDataName) : -1;
  const auto* data = index < 0 ? nullptr : dynamic_cast<TspDataSkinSplitterControl*>(FSkinData->CtrlList()[index]);
  TBitmap* picture = data ? FSkinData->Picture(data->PictureIndex) : nullptr;
  TCanvas* canvas = Canvas();
  const TRect all{0, 0, Width(), Height()};
  if (!data || !picture) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(all);
    if (FBeveled) {
      canvas->Pen()->SetColor(clBtnShadow);
      canvas->MoveTo(all.Right - 1, 0), canvas->LineTo(all.Right - 1, all.Bottom);
    }
    return;
  }
  DrawNineSlice(canvas, all, picture, NineSliceOf(data, data->SkinRect), FSkinData->Picture(data->MaskPictureIndex));
  const TRect& g = data->GripperRect;
  // The gripper is drawn over the frame at its own size and centred: 6 by 40 in a splitter of 8 by
  // 200 lands at (1, 80).
  if (!g.IsEmpty()) DrawPicturePart(canvas, (Width() - g.Width()) / 2, (Height() - g.Height()) / 2, picture, g);
}
