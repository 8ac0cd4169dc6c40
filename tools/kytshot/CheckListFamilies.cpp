// The check list box in its states: one column at rest, focused with a selection, with a hot
// item and disabled; columns scrolled sideways; the flat and round borders; without check boxes.

#include "kyt/Kytchecklistbox.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/WindowFunctions.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

// PlaceList writes the number of names, 14, as a literal in its modulo and its division. Adding or
// removing a name means changing it there too, or names are skipped or read past the end.
const char16_t* const kFaces[] = {u"Arial", u"Book Antiqua", u"Calibri", u"Courier New", u"Garamond",
                                  u"Georgia", u"Impact", u"Lucida Console", u"Palatino", u"Tahoma",
                                  u"Times New Roman", u"Trebuchet MS", u"Verdana", u"Wingdings"};

TKytCheckListBox* PlaceList(Sheet& S, int Left, int Top, int Width, int Height, int Count) {
  auto* list = Place<TKytCheckListBox>(S.form, Left, Top, Width, Height);
  list->SetSkinContainer(S.container);
  for (int i = 0; i < Count; ++i) {
    const int face = i % 14;
    // The first 14 items carry the bare name; later rounds add a number that starts at 2. Item 14
    // is "Arial 2" and item 39, the last of the list with 40, is "Trebuchet MS 3".
    list->Items()->Add(i < 14 ? String(kFaces[face]) : String(kFaces[face]) + u" " + IntToStr(i / 14 + 1));
  }
  // Ticks every third item from the second on: 1, 4 and 7 in a list of 8, only 1 in a list of 4.
  for (int i = 1; i < Count; i += 3) list->Items()->ToggleChecked(i);
  return list;
}

}  // namespace

void BuildCheckLists(Sheet& S) {
  S.form->SetBounds(20, 20, 720, 400);
  Note(S.form, 8, 4, u"At rest; focused, extended selection, scrolled; hot item; disabled");
  PlaceList(S, 8, 24, 170, 160, 8);

  TKytCheckListBox* focused = PlaceList(S, 186, 24, 170, 160, 14);
  focused->SetMultiSelect(true);
  focused->SetExtendedSelect(true);
  focused->SetItemIndex(7);
  // Together with item 7 this leaves a gap at 10, so the picture shows an unselected row between
  // selected ones.
  for (int i : {8, 9, 11}) focused->Items()->SetSelected(i, true);
  Focus(focused);

  TKytCheckListBox* hot = PlaceList(S, 364, 24, 170, 160, 8);
  // The blue hot font is set only when the list has no skin element.
  if (!hot->Element()) hot->HotFont()->SetColor(clBlue);
  Hover(hot);
  // The height skips the border, one pixel and two whole rows, then goes 6 pixels into the third.
  // With a border of 2 and rows of 16 that is 41, which falls on item 2 of an unscrolled list.
  hot->Perform(WM_MOUSEMOVE, 0, PointToLParam(60, hot->BorderWidth() + 1 + 2 * hot->ItemHeight() + 6));

  TKytCheckListBox* disabled = PlaceList(S, 542, 24, 170, 160, 8);
  disabled->SetEnabled(false);

  Note(S.form, 8, 196, u"Three columns scrolled sideways; flat border, focused; round border; no check boxes");
  TKytCheckListBox* columns = PlaceList(S, 8, 216, 348, 110, 40);
  columns->SetColumns(3);
  columns->SetItemIndex(20);
  columns->Items()->SetSelected(20, true);

  TKytCheckListBox* flat = PlaceList(S, 364, 216, 170, 80, 4);
  flat->SetBorderStyle(sFlatRect);
  flat->SetItemIndex(2);
  Focus(flat);

  TKytCheckListBox* round = PlaceList(S, 542, 216, 170, 80, 4);
  round->SetBorderStyle(sFlatRoundRect);

  TKytCheckListBox* bare = PlaceList(S, 364, 304, 170, 80, 4);
  // PlaceList has already ticked item 1, the one selected next, so the picture shows a ticked item
  // with the boxes switched off.
  bare->SetCheck(false);
  bare->SetItemIndex(1);
}

}  // namespace kytshot
