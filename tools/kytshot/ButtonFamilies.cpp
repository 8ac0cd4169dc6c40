// The button-like families: push buttons, picture buttons, check boxes and radio buttons.

#include "kyt/Kytbutton.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytimagebuttonb.h"
#include "kyt/Kytradiobutton.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

// Places the control and hands it the sheet's skin container in one step. Callers set caption,
// style and state on the returned pointer, so those settings come after the skin is attached.
template <class Control>
Control* Skinned(Sheet& S, int Left, int Top, int Width, int Height) {
  auto* control = Place<Control>(S.form, Left, Top, Width, Height);
  control->SetSkinContainer(S.container);
  return control;
}

// Normal, hot, pressed, focused and disabled, in a row; the last one made is returned.
template <class Control, class Setup>
void StateRow(Sheet& S, int Top, int Width, int Height, Setup setup) {
  // Each caption is paired with a plain function pointer. The lambdas capture nothing, so they
  // convert to that type and can stand beside Hover, Press and Focus.
  const struct {
    const char16_t* caption;
    void (*act)(TWinControl*);
  } states[] = {
      {u"Normal", [](TWinControl*) {}},
      {u"Hot", Hover},
      {u"Pressed", Press},
      {u"Focused", Focus},
      {u"Disabled", [](TWinControl* c) { c->SetEnabled(false); }},
  };
  // The step is the control's width plus a gap of 8: with a width of 90 the lefts are 8, 106, 204,
  // 302 and 400, so the row ends at 490. A wider control needs a wider form.
  int left = 8;
  for (const auto& state : states) {
    auto* control = Skinned<Control>(S, left, Top, Width, Height);
    // The setup runs before the state is applied, so a caption or a check mark is already there
    // when the control is hovered, pressed or disabled.
    setup(control, state.caption);
    state.act(control);
    left += Width + 8;
  }
}

}  // namespace

void BuildButtons(Sheet& S) {
  S.form->SetBounds(20, 20, 520, 330);
  Note(S.form, 8, 6, u"States");
  StateRow<TKytButton>(S, 24, 90, 26, [](TKytButton* b, const String& caption) { b->SetCaption(caption); });
  // Glyphs makes every odd image yellow, so index 0 is the red disc and index 1, used by the split
  // caption below, the yellow one.
  TImageList* images = Glyphs(S, 16, 2, clRed);
  Note(S.form, 8, 58, u"Image beside the caption: left, right, top, bottom");
  // The order must follow the words of the note above, since nothing else tells the four pictures
  // apart.
  const TKytPositionImage places[] = {sLeft, sRight, sTop, sBottom};
  for (int i = 0; i < 4; ++i) {
    auto* b = Skinned<TKytButton>(S, 8 + i * 98, 76, 90, 46);
    b->SetCaption(u"Burn");
    b->SetImageList(images);
    b->SetImageIndex(0);
    b->SetPositionImage(places[i]);
  }
  Note(S.form, 8, 130, u"Check styles: up, down; hot-light style (hot); a caption split under its image");
  auto* up = Skinned<TKytButton>(S, 8, 148, 90, 26);
  up->SetBtnStyle(bsChecks);
  up->SetCaption(u"Up");
  auto* down = Skinned<TKytButton>(S, 106, 148, 90, 26);
  down->SetBtnStyle(bsChecks);
  down->SetCaption(u"Down");
  // Set directly and not with Press, so the picture shows the checked state without the mouse over
  // the button.
  down->SetDown(true);
  auto* light = Skinned<TKytButton>(S, 204, 148, 90, 26);
  light->SetBtnStyle(bsHotlight);
  light->SetCaption(u"Hot light");
  Hover(light);
  // The extra height makes room for the 16 pixel glyph above a caption of two lines. The button
  // ends at 204, just above the next note at 212.
  auto* lines = Skinned<TKytButton>(S, 302, 148, 90, 56);
  lines->SetCaption(u"Caption split in two");
  lines->SetImageList(images);
  lines->SetImageIndex(1);
  lines->SetPositionImage(sTop);
  Note(S.form, 8, 212, u"Plain border styles: 3D, flat, flat round; gradient");
  const TKytBorderStyle styles[] = {sRect3D, sFlatRect, sFlatRoundRect};
  for (int i = 0; i < 3; ++i) {
    auto* b = Skinned<TKytButton>(S, 8 + i * 98, 230, 90, 26);
    b->SetStyle(styles[i]);
    b->SetCaption(u"Style");
  }
  auto* gradient = Skinned<TKytButton>(S, 302, 230, 90, 26);
  gradient->SetGradient(true);
  gradient->SetFaceColor(clWhite);
  gradient->SetEndFaceColor(clSilver);
  gradient->SetCaption(u"Gradient");
  // This button combines two things in one picture: the gradient and the look after the focus
  // message. The note names only the gradient.
  Focus(gradient);
}

void BuildImageButtons(Sheet& S) {
  S.form->SetBounds(20, 20, 420, 200);
  // One list per state, each in its own colour, so the picture shows which list the button drew
  // from.
  TImageList* normal = Glyphs(S, 32, 1, clRed);
  TImageList* hot = Glyphs(S, 32, 1, clLime);
  TImageList* pressed = Glyphs(S, 32, 1, clBlue);
  TImageList* disabled = Glyphs(S, 32, 1, clGray);
  TImageList* masks = GlyphMasks(S, 32, 1);
  // Row 0 has its buttons at 24 and row 1 at 94; the row number also serves as the switch for the
  // masks.
  for (int row = 0; row < 2; ++row) {
    Note(S.form, 8, 6 + row * 70, row ? u"With masks: normal, hot, pressed, disabled, checked"
                                      : u"Without masks: normal, hot, pressed, disabled, checked");
    for (int i = 0; i < 5; ++i) {
      auto* b = Place<TKytImageButtonB>(S.form, 8 + i * 48, 24 + row * 70, 32, 32);
      b->SetImageList(normal);
      b->SetHotImageList(hot);
      b->SetDownImageList(pressed);
      b->SetDisableImageList(disabled);
      if (row) {
        // The loop runs over pointers to member functions, which works only while the four setters
        // share one signature. One mask list can serve them all because the four glyph lists draw
        // the same disc at the same size.
        for (auto set : {&TKytImageButtonB::SetImageListMask, &TKytImageButtonB::SetHotImageListMask,
                         &TKytImageButtonB::SetDownImageListMask, &TKytImageButtonB::SetDisableImageListMask})
          (b->*set)(masks);
      }
      b->SetImageIndex(0);
      // Column 0 gets none of these steps and stays normal. The column numbers must match the
      // order of the words in the note.
      if (i == 1) Hover(b);
      if (i == 2) Press(b);
      if (i == 3) b->SetEnabled(false);
      if (i == 4) {
        b->SetChecks(true);
        b->SetDown(true);
      }
    }
  }
}

namespace {

// The rows that check boxes and radio buttons have in common. The caller passes its own way of
// checking a control, because a radio button needs more than SetChecked. The function also sizes
// the form and uses it down to 162, so callers add their own rows from 172 on.
template <class Check>
void CheckRows(Sheet& S, void (*checked)(Check*)) {
  S.form->SetBounds(20, 20, 560, 250);
  Note(S.form, 8, 6, u"Unchecked: normal, hot, pressed, focused, disabled");
  StateRow<Check>(S, 24, 100, 20, [](Check* c, const String& caption) { c->GetText()->SetText(caption); });
  Note(S.form, 8, 52, u"Checked: normal, hot, pressed, focused, disabled");
  // The check is made in the setup, so the last box of the row is checked while still enabled and
  // disabled afterwards.
  StateRow<Check>(S, 70, 100, 20, [checked](Check* c, const String& caption) {
    c->GetText()->SetText(caption);
    checked(c);
  });
  Note(S.form, 8, 100, u"Caption right, left, below, above; two lines");
  const TKytPositionImage places[] = {sRight, sLeft, sBottom, sTop};
  for (int i = 0; i < 4; ++i) {
    // Four controls at a step of 108 end at 432, which leaves the place at 440 for the one with
    // two lines.
    auto* c = Skinned<Check>(S, 8 + i * 108, 118, 100, 44);
    c->GetText()->SetText(u"Caption");
    c->SetPositionCaption(places[i]);
    c->SetCheckAlign(pcCenter);
  }
  auto* lines = Skinned<Check>(S, 440, 118, 100, 44);
  lines->GetText()->SetText(u"First line\nSecond line");
}

}  // namespace

void BuildCheckBoxes(Sheet& S) {
  CheckRows<TKytCheckBox>(S, [](TKytCheckBox* c) { c->SetChecked(true); });
  Note(S.form, 8, 172, u"Grayed; plain styles 3D, flat, flat round (checked)");
  auto* grayed = Skinned<TKytCheckBox>(S, 8, 190, 100, 20);
  grayed->GetText()->SetText(u"Grayed");
  // The third state goes through SetState, since the bool of SetChecked can only say on or off.
  grayed->SetState(cbGrayed);
  const TKytBorderStyle styles[] = {sRect3D, sFlatRect, sFlatRoundRect};
  for (int i = 0; i < 3; ++i) {
    // Starts at 116, behind the grayed box, which ends at 108.
    auto* c = Skinned<TKytCheckBox>(S, 116 + i * 108, 190, 100, 20);
    c->GetText()->SetText(u"Style");
    c->SetStyle(styles[i]);
    c->SetChecked(true);
  }
}

void BuildRadioButtons(Sheet& S) {
  // Checked while out of the form, so that checking one does not clear the others.
  auto check = [](TKytRadioButton* c) {
    // The parent has to be remembered before the control is taken out, or there would be nothing
    // to put it back into.
    TWinControl* parent = c->Parent();
    c->SetParent(nullptr);
    c->SetChecked(true);
    c->SetParent(parent);
  };
  // The lambda captures nothing, so it converts to the function pointer CheckRows takes; the loop
  // below calls it directly for the plain styles.
  CheckRows<TKytRadioButton>(S, check);
  Note(S.form, 8, 172, u"Plain styles: 3D circle, flat circle, round rect, rect (checked)");
  const TKytRadioStyle styles[] = {sCircle3D, sFlatCircle, sRoundRect, sRect};
  for (int i = 0; i < 4; ++i) {
    auto* c = Skinned<TKytRadioButton>(S, 8 + i * 108, 190, 100, 20);
    c->GetText()->SetText(u"Style");
    c->SetStyle(styles[i]);
    check(c);
  }
}

}  // namespace kytshot
