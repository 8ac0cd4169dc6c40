// The edit and the spin edits in every state and look.

#include "kyt/Kytedit.h"
#include "kyt/Kytfloatspin.h"
#include "kyt/Kytmaskspin.h"
#include "kyt/Kytspin.h"
#include "platform/vcl/WindowFunctions.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

TKytEdit* PlaceEdit(Sheet& S, int Left, int Top, const String& Text) {
  auto* edit = Place<TKytEdit>(S.form, Left, Top, 120, 22);
  edit->SetSkinContainer(S.container);
  edit->SetText(Text);
  return edit;
}

}  // namespace

void BuildEdits(Sheet& S) {
  S.form->SetBounds(20, 20, 420, 250);
  Note(S.form, 8, 4, u"Edits: normal, hot, focused, disabled, password");
  // Placed first: the shown form gives the focus to its first control.
  PlaceEdit(S, 264, 24, u"Focused");
  PlaceEdit(S, 8, 24, u"Normal");
  Hover(PlaceEdit(S, 136, 24, u"Hot"));
  PlaceEdit(S, 8, 52, u"Disabled")->SetEnabled(false);
  PlaceEdit(S, 136, 52, u"secret")->SetPasswordChar(u'*');
  Note(S.form, 8, 84, u"Plain styles: flat, round");
  const TKytBorderStyle styles[] = {sFlatRect, sFlatRoundRect};
  for (int i = 0; i < 2; ++i) {
    // The step of 128 is the 120 pixels of PlaceEdit plus a gap of 8.
    TKytEdit* edit = PlaceEdit(S, 8 + i * 128, 104, i == 0 ? u"Flat" : u"Round");
    edit->SetStyle(styles[i]);
    edit->SetBorderColor(0x806040);
  }
  Note(S.form, 8, 136, u"Spins: integer, hot, up held, disabled; float, flat, round; time");
  // The parameter is generic, so each call gives back the exact class it was passed and SetValue
  // can follow without a cast, with an int for one spin and a fraction for another. The owner is
  // given when the spin is made; the parent is set here.
  auto spinAt = [&S](auto* Spin, int Left, int Top) {
    Spin->SetParent(S.form);
    Spin->SetBounds(Left, Top, 90, 22);
    Spin->SetSkinContainer(S.container);
    return Spin;
  };
  TComponent* owner = S.form;
  spinAt(new TKytSpin(owner), 8, 156)->SetValue(42);
  Hover(spinAt(new TKytSpin(owner), 106, 156));
  TKytSpin* held = spinAt(new TKytSpin(owner), 204, 156);
  // The press goes to the inner button and not to the spin itself. The point 5, 3 lies near its
  // top, on the up half, and no release follows, so it stays held.
  held->SpinButton()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(5, 3));
  spinAt(new TKytSpin(owner), 302, 156)->SetEnabled(false);
  spinAt(new TKytFloatSpin(owner), 8, 186)->SetValue(2.5);
  TKytFloatSpin* flat = spinAt(new TKytFloatSpin(owner), 106, 186);
  flat->SetStyle(sFlatRect);
  // A negative value with a whole part of zero, so the picture shows whether the minus sign
  // survives.
  flat->SetValue(-0.1);
  spinAt(new TKytFloatSpin(owner), 204, 186)->SetStyle(sFlatRoundRect);
  TKytMaskSpin* time = spinAt(new TKytMaskSpin(owner), 302, 186);
  // Widens the 90 pixels given by spinAt; the control now ends at 412, still inside the form's
  // 420.
  time->SetWidth(110);
  time->SetValue(3723456);
}

}  // namespace kytshot
