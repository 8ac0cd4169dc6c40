// The list view in its four view styles with images, selection, focus and hot items, check boxes
// and grid lines; the header pressed and in gradients; a rubber band being dragged; the border
// styles, and the view filled past its room (both scroll bars).

#include <chrono>
#include <thread>

#include "kyt/Kytlistview.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

// Builds one filled list that the caller then puts into its state. The three columns add up to 230
// pixels, more than the 200 or 210 the callers give as width, so a report overruns its room
// sideways even with few rows.
TKytListView* PlaceList(Sheet& S, int Left, int Top, int Width, int Height, TViewStyle Style, int Count) {
  auto* list = Place<TKytListView>(S.form, Left, Top, Width, Height);
  list->SetSkinContainer(S.container);
  const std::pair<const char16_t*, int> columns[] = {{u"Name", 90}, {u"Size", 60}, {u"Date", 80}};
  for (auto [caption, width] : columns) {
    TKytListColumn* column = list->Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(width);
  }
  list->Columns()->GetItem(1)->SetAlignment(taRightJustify);
  // The two update calls must stay paired: between them the list holds back its refresh while rows
  // are added.
  list->Items()->BeginUpdate();
  for (int i = 0; i < Count; ++i) {
    TKytListItem* item = list->Items()->Add();
    // Row 2 alone gets a long caption, so a caller that wants one shown must place at least three
    // rows.
    item->SetCaption(i == 2 ? String(u"a file with a long name.txt") : u"file " + IntToStr(i) + u".txt");
    item->SubItems()->Add(IntToStr((i + 1) * 12) + u" KB");
    item->SubItems()->Add(u"16.12.2026");
    // Runs 0, 1, 2, 3, 0 and so on, which keeps it inside the four glyphs that Images makes.
    item->SetImageIndex(i % 4);
  }
  list->Items()->EndUpdate();
  list->SetViewStyle(Style);
  return list;
}

// Each glyph list is paired with a mask list of the same size and count. The count of 4 goes with
// the i % 4 in PlaceList; change them together.
void Images(Sheet& S, TKytListView* List) {
  List->SetSmallImages(Glyphs(S, 16, 4, clTeal));
  List->SetMaskSmallImages(GlyphMasks(S, 16, 4));
  List->SetLargeImages(Glyphs(S, 32, 4, clNavy));
  List->SetMaskLargeImages(GlyphMasks(S, 32, 4));
}

// Indexes are not checked here, so each must be below the Count given to PlaceList.
void SelectSome(TKytListView* List, std::initializer_list<int> Indexes) {
  for (int i : Indexes) List->Items()->GetItem(i)->SetSelected(true);
}

}  // namespace

// Lays out three rows of four lists. Pressed and dragged states come from mouse messages sent
// straight to a list with no button-up after them, so they still hold when the builder returns.
void BuildListViews(Sheet& S) {
  S.form->SetBounds(20, 20, 860, 584);
  Note(S.form, 8, 4, u"Report (focused, selection), list (check boxes), icons (focused long caption), thumbnails");
  TKytListView* report = PlaceList(S, 8, 24, 210, 160, vsReport, 12);
  Images(S, report);
  report->SetMultiSelect(true);
  SelectSome(report, {1, 2});
  Focus(report);
  report->SetItemIndex(2);

  TKytListView* list = PlaceList(S, 226, 24, 200, 160, vsList, 14);
  Images(S, list);
  list->SetCheckBoxes(true);
  for (int i : {0, 3, 4}) list->Items()->GetItem(i)->SetChecked(true);
  list->SetMinListColWidth(50);
  list->SetItemIndex(1);
  list->SetSelected(list->Items()->GetItem(1));

  TKytListView* icons = PlaceList(S, 434, 24, 200, 160, vsIcon, 10);
  Images(S, icons);
  Focus(icons);
  // Item 2 is the one PlaceList gives the long caption.
  icons->SetItemIndex(2);
  icons->SetSelected(icons->Items()->GetItem(2));

  TKytListView* thumbs = PlaceList(S, 642, 24, 210, 160, vsIcon, 8);
  Images(S, thumbs);
  thumbs->SetThumbImages(Glyphs(S, 48, 2, clMaroon));
  thumbs->SetViewStyle(vsSmallIcon);
  // Items 2 and 5 get -1, items 0, 4 and 6 get 0, and items 1, 3 and 7 get 1, so no index passes
  // the two thumbnail glyphs.
  for (int i = 0; i < 8; ++i) thumbs->Items()->GetItem(i)->SetStateIndex(i % 3 == 2 ? -1 : i % 2);
  Focus(thumbs);
  thumbs->SetItemIndex(1);
  thumbs->SetSelected(thumbs->Items()->GetItem(1));

  Note(S.form, 8, 194, u"Grid lines and row select; hot item; gradient header with column 1 held; rubber band");
  TKytListView* grid = PlaceList(S, 8, 214, 210, 150, vsReport, 6);
  grid->SetGridLines(true);
  grid->SetRowSelect(true);
  grid->SetHideSelection(false);
  grid->SetItemIndex(1);
  grid->SetSelected(grid->Items()->GetItem(1));
  Focus(grid);

  TKytListView* hot = PlaceList(S, 226, 214, 200, 150, vsReport, 6);
  Images(S, hot);
  hot->SetHotTrack(true);
  hot->HotFont()->SetColor(clBlue);
  hot->HotFont()->SetStyle({fsUnderline});
  Hover(hot);
  const TRect row = hot->GetItemRect(3);
  // Aims 30 pixels into row 3 at half its height, with no button held.
  hot->Perform(WM_MOUSEMOVE, 0, PointToLParam(row.Left + 30, (row.Top + row.Bottom) / 2));

  TKytListView* gradient = PlaceList(S, 434, 214, 200, 150, vsReport, 6);
  gradient->SetGradient(true);
  gradient->SetHeaderColor(clWhite);
  gradient->SetHeaderColorEnd(static_cast<TColor>(RGB(200, 210, 230)));
  gradient->SetActHeaderColor(clWhite);
  gradient->SetActHeaderColorEnd(static_cast<TColor>(RGB(170, 190, 230)));
  gradient->SetBorderStyle(sFlatRect);
  // x is 121: past the first column's 90 pixels and halfway into the 60 of the second, the column
  // 1 of the note.
  gradient->Perform(WM_LBUTTONDOWN, MK_LBUTTON,
                    PointToLParam(1 + 90 + 30, gradient->GetBorderHeight(-1) + gradient->GetHeaderHeight() / 2));

  TKytListView* band = PlaceList(S, 642, 214, 210, 150, vsIcon, 9);
  Images(S, band);
  band->SetMultiSelect(true);
  const int y = band->Height() - 12;
  band->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(band->Width() - 30, y));
  // The drag runs from (180, 138) up and left to (40, 40).
  band->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(40, 40));

  Note(S.form, 8, 374, u"Past their room, both bars, editing; flat and round borders, no border; header icons");
  TKytListView* full = PlaceList(S, 8, 394, 210, 150, vsReport, 40);
  // The columns now take 310 pixels of a 210 wide list, and 40 rows overrun its height.
  full->Columns()->GetItem(2)->SetWidth(160);
  full->SetItemIndex(3);
  full->Invalidate();
  full->EditCaption(full->Items()->GetItem(1));  // the in-place editor open
  const TKytBorderStyle borders[] = {sFlatRect, sFlatRoundRect};
  for (int i = 0; i < 2; ++i) PlaceList(S, 226 + i * 208, 394, 200, 150, vsReport, 8)->SetBorderStyle(borders[i]);
  TKytListView* bare = PlaceList(S, 642, 394, 210, 150, vsReport, 8);
  Images(S, bare);
  bare->SetShowBorder(false);
  bare->Columns()->GetItem(0)->SetImageIndex(1);
  bare->Columns()->GetItem(2)->SetImageIndex(3);
  bare->Perform(WM_APP, 0, 0);
  // Item changes hold painting back until the deferred sort has run, 10 ms later.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // Sleeping handles no messages, so work that came due meanwhile runs only in this call.
  Application->ProcessMessages();
}

}  // namespace kytshot
