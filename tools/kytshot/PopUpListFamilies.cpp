// The pop-up list in both styles, bevelled, flat and scrolling, and memos in every state.

#include <memory>

#include "kyt/Kytmemo.h"
#include "kyt/Kytpopuplist.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

// Pops a list up, hovers row Hot, pictures it at (Left, Top) on the sheet and hides it again.
void ShootList(Sheet& S, int Left, int Top, TKytPopupListStyle Style, TKytBorderStyle Border, int Items, int Hot) {
  // Owned by the sheet's form, so the list outlives this call and is hidden below rather than
  // deleted.
  auto* list = new TKytPopUpList(S.form);
  list->SetPopupListStyle(Style);
  list->SetBorderStyle(Border);
  list->SetActBorderColor(0x806040);
  list->SetSkinContainer(S.container);
  list->SetTextItem(u"Undo");
  list->SetTextOf(Style == psUndoRedo ? u"of" : u"items");
  // Numbers run downwards, as in a history with the latest step on top: five items read Step 5 to
  // Step 1.
  for (int i = 0; i < Items; ++i) list->GetItems()->Add(u"Step " + IntToStr(Items - i) + u": move layer");
  // The pop-up position is the form's position plus the offset, such as 20 + 184 = 204, while
  // PlaceShot below takes the bare offset within the form.
  list->PopUp(S.form->Left() + Left, S.form->Top() + Top, 160);
  const int inset = list->BorderStyle() == sRect3D ? 3 : 1;
  // Aims 4 pixels into row Hot, past the border: with a 3D border, row 2 is hit at 3 + 2 *
  // ItemHeight + 4.
  InjectMouse(list->PopupForm(), TestMouse::Move, 10, inset + Hot * list->ItemHeight() + 4);
  Application->ProcessMessages();
  // The grab comes before Hide, while the pop-up form is still on screen with its hovered row.
  std::unique_ptr<TBitmap> shot(GrabControl(list->PopupForm()));
  list->Hide();
  Application->ProcessMessages();
  PlaceShot(S.form, Left, Top, shot.get());
}

TKytMemo* PlaceMemo(Sheet& S, int Left, int Top, TKytBorderStyle Style) {
  auto* memo = Place<TKytMemo>(S.form, Left, Top, 120, 64);
  memo->SetSkinContainer(S.container);
  memo->SetBorderStyle(Style);
  // TColor holds blue in the high byte and red in the low one, so 0x806040 is a dull blue and
  // 0xE0FFFF a pale yellow.
  memo->SetBorderColor(0x806040);
  memo->SetActiveBorderColor(0x2060C0);
  memo->SetActiveFaceColor(0xE0FFFF);
  memo->SetText(u"Cover title\r\nsecond line");
  return memo;
}

}  // namespace

void BuildPopUpLists(Sheet& S) {
  S.form->SetBounds(20, 20, 560, 450);
  // Shown first, because the lists pop up over the form and one memo takes the focus.
  S.form->Show();
  Note(S.form, 8, 4, u"History: bevelled, flat, scrolling");
  ShootList(S, 8, 24, psUndoRedo, sRect3D, 5, 2);
  ShootList(S, 184, 24, psUndoRedo, sFlatRect, 5, 1);
  ShootList(S, 360, 24, psUndoRedo, sRect3D, 14, 4);
  Note(S.form, 8, 200, u"Manual: bevelled, flat");
  ShootList(S, 8, 220, psListManual, sRect3D, 4, 1);
  ShootList(S, 184, 220, psListManual, sFlatRect, 4, 3);
  Note(S.form, 8, 320, u"Memos: normal, focused, flat hot, disabled");
  PlaceMemo(S, 8, 340, sRect3D);
  Focus(PlaceMemo(S, 136, 340, sRect3D));
  Hover(PlaceMemo(S, 264, 340, sFlatRect));
  PlaceMemo(S, 392, 340, sFlatRoundRect)->SetEnabled(false);
}

}  // namespace kytshot
