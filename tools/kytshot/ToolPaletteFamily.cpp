// The cover program's palette controls: track bars in every style, orientation, tick side and
// state, and tool buttons as the palette holds them, in every state, style and caption place.

#include "kyt/Kyttoolbutton.h"
#include "kyt/Kyttrackbar.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

// Fills the form from top to bottom: track bars in three columns, a row of tool buttons as a
// palette, then a row of single looks and captions. The bar, tool and captioned helpers set what
// controls of one kind share and return the control, so a call site adds only what sets its sample
// apart.
void BuildToolPalette(Sheet& S) {
  S.form->SetBounds(20, 20, 560, 430);
  auto bar = [&](int Left, int Top, int Width, int Height, TKytSliderStyle Style, TKytTicks Ticks, int Value) {
    auto* b = Place<TKytTrackBar>(S.form, Left, Top, Width, Height);
    b->SetSkinContainer(S.container);
    b->SetBorderStyle(Style);
    b->SetTicks(Ticks);
    b->SetLineHeight(6);
    b->SetValue(Value);
    return b;
  };
  Note(S.form, 8, 4, u"Flat, round, lowered, raised; ticks");
  const TKytSliderStyle styles[] = {bsFlatRect, bsFlatRoundRect, bsRect3DLowered, bsRect3DRaised};
  const TKytTicks ticks[] = {mtBottomRight, mtTopLeft, mtBoth, mtNone};
  // One row for each pair of style and ticks, 34 pixels apart. The value climbs 2, 4, 6, 8 while
  // the selection stays 2 to 8, so the thumb shows at both ends of the selected range and twice
  // inside it.
  for (int i = 0; i < 4; ++i) {
    auto* b = bar(8, 22 + i * 34, 200, 26, styles[i], ticks[i], 2 + 2 * i);
    b->SetSelEnd(8);
    b->SetSelStart(2);
  }
  Note(S.form, 220, 4, u"Gradient, hot, dragged, focused, off");
  auto* gradient = bar(220, 22, 200, 26, bsFlatRoundRect, mtBoth, 5);
  gradient->SetGradient(true);
  gradient->SetThumbColor(clWhite);
  gradient->SetThumbColorEnd(clSilver);
  gradient->SetLineBkColorEnd(clSilver);
  gradient->SetSelEnd(7);
  gradient->SetSelStart(3);
  Hover(bar(220, 56, 200, 26, bsRect3DRaised, mtBottomRight, 3));
  Press(bar(220, 90, 200, 26, bsFlatRect, mtBottomRight, 0));
  auto* focused = bar(220, 124, 200, 26, bsRect3DRaised, mtBoth, 7);
  focused->SetTabStop(true);
  Focus(focused);
  bar(220, 158, 200, 26, bsRect3DRaised, mtBottomRight, 4)->SetEnabled(false);
  Note(S.form, 440, 4, u"Vertical");
  const TKytTicks sides[] = {mtBottomRight, mtTopLeft, mtBoth};
  // The bars stand at 440, 474 and 508 with values 3, 6 and 9; only the middle one is flat.
  for (int i = 0; i < 3; ++i) {
    auto* b = bar(440 + i * 34, 22, 30, 162, i == 1 ? bsFlatRect : bsRect3DRaised, sides[i], 3 + 3 * i);
    b->SetOrientation(Vertical);
  }

  Note(S.form, 8, 196, u"The palette, select down; a hot and a pressed button");
  // Both lists serve image indexes 0 to 6. The helpers below capture them by reference, so a new
  // helper that uses them has to come after this point.
  TImageList* images = Glyphs(S, 16, 7, clRed);
  TImageList* masks = GlyphMasks(S, 16, 7);
  auto tool = [&](int Left, int Top, int Index, TKytToolButtonStyle Style) {
    auto* t = Place<TKytToolButton>(S.form, Left, Top, 32, 32);
    t->SetImageList(images);
    t->SetMaskImageList(masks);
    t->SetImageIndex(Index);
    t->SetBtnStyle(Style);
    t->SetCornerPos(4);
    t->SetCornerSize(4);
    t->SetSkinContainer(S.container);
    return t;
  };
  // Select, line, rectangle, ellipse, text and image tools of group 0; the fill button of group 1.
  for (int i = 0; i < 7; ++i) {
    // Indexes 0 to 5 stand at 8 to 188 in the tool style; index 6 stands at 224 as an ordinary
    // button, in a group of its own so that it takes no part in the choice among the tools.
    auto* t = tool(8 + i * 36, 214, i, i < 6 ? tbsToolButton : tbsButton);
    t->SetCornerVisible(i != 0 && i != 5);
    if (i == 6) t->SetGroup(1);
    if (i == 0) t->SetDown(true);
  }
  // The 20 extra pixels put the two state samples at 280 and 316, apart from the palette row.
  // Their group 2 keeps the press on the second one from raising the Select tool.
  auto* hot = tool(8 + 7 * 36 + 20, 214, 2, tbsButton);
  hot->SetGroup(2);
  Hover(hot);
  auto* pressed = tool(8 + 8 * 36 + 20, 214, 3, tbsButton);
  pressed->SetGroup(2);  // a press raises its group
  pressed->SetPopupInterval(0);
  Press(pressed);
  Note(S.form, 8, 256, u"Off, focused, flat, round, gradient; captions left, top, bottom");
  tool(8, 274, 4, tbsButton)->SetEnabled(false);
  auto* focus = tool(44, 274, 5, tbsButton);
  focus->SetTabStop(true);
  Focus(focus);
  auto* flat = tool(80, 274, 0, tbsButton);
  flat->SetStyle(sFlatRect);
  Hover(flat);
  tool(116, 274, 1, tbsButton)->SetStyle(sFlatRoundRect);
  auto* graded = tool(152, 274, 2, tbsButton);
  graded->SetGradient(true);
  graded->SetFaceColor(clWhite);
  graded->SetEndFaceColor(clSilver);
  // All of these take picture 0, so only the caption and its place differ. A caption beside the
  // picture gets 70 by 32; one above or below it gets 56 by 56, as picture and text then share the
  // height.
  auto captioned = [&](int Left, int Width, int Height, TKytPositionImage Position, const String& Caption) {
    auto* t = Place<TKytToolButton>(S.form, Left, 274, Width, Height);
    t->SetImageList(images);
    t->SetMaskImageList(masks);
    t->SetImageIndex(0);
    t->SetPositionImage(Position);
    t->SetCaption(Caption);
    t->SetSkinContainer(S.container);
    return t;
  };
  captioned(200, 70, 32, sLeft, u"Shape");
  captioned(280, 56, 56, sTop, u"Fill shape");
  captioned(346, 56, 56, sBottom, u"Line");
  auto* disabledText = captioned(412, 70, 32, sLeft, u"Text");
  disabledText->SetEnabled(false);
}

}  // namespace kytshot
