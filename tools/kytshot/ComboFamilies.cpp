// The combo box closed in every state and style, and its list dropped down.

#include <memory>

#include "kyt/Kytcombobox.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/VclTesting.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

// The items go in before the index is set, since the index refers to them; -1 stands for no item.
TKytComboBox* PlaceCombo(Sheet& S, int Left, int Top, TKytCBStyle Style, int Items, int Index) {
  auto* combo = Place<TKytComboBox>(S.form, Left, Top, 120, 22);
  combo->SetSkinContainer(S.container);
  combo->SetStyle(Style);
  for (int i = 0; i < Items; ++i)
    combo->GetItems()->Add(i == 3 ? String(u"-") : u"Item " + String(1, static_cast<char16_t>(u'A' + i)));
  combo->SetItemIndex(Index);
  return combo;
}

// Opens the list under Combo, pictures it at the same place on the sheet, and closes it again.
void ShootList(Sheet& S, TKytComboBox* Combo, int Hot) {
  Combo->DropDown();
  TKytListForm* list = Combo->ListForm();
  // Hot counts rows from the top of the list window, not items. With rows of 16, Hot = 2 gives 1 +
  // 32 + 3 = 36, inside the third row shown.
  InjectMouse(list, TestMouse::Move, 5, 1 + Hot * Combo->ItemHeight() + 3);
  // Lets the list handle what the mouse move caused before it is grabbed.
  Application->ProcessMessages();
  std::unique_ptr<TBitmap> shot(GrabControl(list));
  // The list is hidden only after the grab, because the bitmap is taken from the open window. The
  // picture then takes its place under the combo box.
  list->Hide();
  Application->ProcessMessages();
  PlaceShot(S.form, Combo->Left(), Combo->Top() + Combo->Height(), shot.get());
}

}  // namespace

void BuildComboBoxes(Sheet& S) {
  S.form->SetBounds(20, 20, 540, 420);
  S.form->Show();
  Note(S.form, 8, 4, u"Editable: normal, hot, focused, disabled");
  PlaceCombo(S, 8, 24, sDrobDown, 5, 0);
  Hover(PlaceCombo(S, 136, 24, sDrobDown, 5, 1));
  Focus(PlaceCombo(S, 264, 24, sDrobDown, 5, 2));
  PlaceCombo(S, 392, 24, sDrobDown, 5, 0)->SetEnabled(false);
  Note(S.form, 8, 54, u"Pick-only: normal, focused, disabled, no item, pressed");
  PlaceCombo(S, 8, 74, sDrobDownList, 5, 0);
  Focus(PlaceCombo(S, 136, 74, sDrobDownList, 5, 1));
  PlaceCombo(S, 264, 74, sDrobDownList, 5, 2)->SetEnabled(false);
  PlaceCombo(S, 392, 74, sDrobDownList, 5, -1);
  Note(S.form, 8, 104, u"Plain styles: flat, round, gradient, flat pressed with gradient");
  const TKytBorderStyle styles[] = {sFlatRect, sFlatRoundRect, sRect3D, sFlatRect};
  for (int i = 0; i < 4; ++i) {
    // The fourth box stays empty, with no items and no index, so only its frame, button and
    // gradient show.
    TKytComboBox* combo = PlaceCombo(S, 8 + i * 128, 124, sDrobDownList, i == 3 ? 0 : 5, i == 3 ? -1 : i);
    combo->SetBorderStyle(styles[i]);
    combo->SetBorderColor(0x806040);
    // Only the last two are gradient: the 3D one and the pressed flat one.
    combo->SetGradient(i >= 2);
    if (i == 3) Press(combo);
  }
  Note(S.form, 8, 154, u"Dropped down: a scrolling list with a separator, a short list");
  TKytComboBox* scrolling = PlaceCombo(S, 8, 174, sDrobDownList, 12, 5);
  ShootList(S, scrolling, 2);
  TKytComboBox* shortList = PlaceCombo(S, 264, 174, sDrobDown, 4, 1);
  // Set before ShootList, which opens the list at once.
  shortList->SetDropDownWidth(-1);
  ShootList(S, shortList, 0);
}

}  // namespace kytshot
