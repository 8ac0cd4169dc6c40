// The list view in its four view styles, empty and filled past its room (scroll bars), focused
// and with the plain border styles.

#include "kyt/Kytlistview.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

TKytListView* PlaceList(Sheet& S, int Left, int Top, TViewStyle Style, int Count) {
  auto* list = Place<TKytListView>(S.form, Left, Top, 200, 140);
  list->SetSkinContainer(S.container);
  const std::pair<const char16_t*, int> columns[] = {{u"Name", 90}, {u"Size", 70}, {u"Date", 80}};
  for (auto [caption, width] : columns) {
    TKytListColumn* column = list->Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(width);
  }
  list->Items()->BeginUpdate();
  for (int i = 0; i < Count; ++i) {
    TKytListItem* item = list->Items()->Add();
    item->SetCaption(u"file " + IntToStr(i) + u".txt");
    item->SubItems()->Add(IntToStr(i + 1) + u" KB");
    item->SubItems()->Add(u"16.12.2026");
  }
  list->Items()->EndUpdate();
  list->SetViewStyle(Style);
  return list;
}

}  // namespace

void BuildListViews(Sheet& S) {
  S.form->SetBounds(20, 20, 660, 520);
  Note(S.form, 8, 4, u"Report, list, icons, thumbnails: empty, then past their room");
  const TViewStyle styles[] = {vsReport, vsList, vsIcon, vsSmallIcon};
  for (int i = 0; i < 4; ++i) {
    PlaceList(S, 8 + i * 160, 24, styles[i], 0)->SetWidth(150);
    TKytListView* full = PlaceList(S, 8 + i * 160, 176, styles[i], 60);
    full->SetWidth(150);
    if (i == 3) full->SetThumbImages(Glyphs(S, 32, 1, clTeal));
    full->SetViewStyle(styles[i]);
    full->SetItemIndex(3);
  }
  Note(S.form, 8, 330, u"Focused and hot; flat and round borders");
  TKytListView* focused = PlaceList(S, 8, 350, vsReport, 30);
  Focus(focused);
  Hover(focused);
  const TKytBorderStyle borders[] = {sFlatRect, sFlatRoundRect};
  for (int i = 0; i < 2; ++i) PlaceList(S, 216 + i * 210, 350, vsReport, 30)->SetBorderStyle(borders[i]);
}

}  // namespace kytshot
