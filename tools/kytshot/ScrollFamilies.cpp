// The scroll bars of both axes in every state and look.

#include <type_traits>

#include "kyt/Kythscrollbar.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/WindowFunctions.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

template <class Bar>
Bar* PlaceBar(Sheet& S, int Left, int Top, int Long) {
  const bool horizontal = std::is_same_v<Bar, TKytHScrollBar>;
  auto* bar = Place<Bar>(S.form, Left, Top, horizontal ? Long : 17, horizontal ? 17 : Long);
  bar->SetValue(30);
  bar->SetThumbSize(20);
  bar->SetSkinContainer(S.container);
  return bar;
}

// The states in a row (horizontal bars) or side by side (vertical ones), each at Along pixels of
// its length where the mouse acts.
template <class Bar>
void States(Sheet& S, int Left, int Top, int Long, int Step) {
  const bool horizontal = std::is_same_v<Bar, TKytHScrollBar>;
  const struct {
    int along;  // where the mouse is pressed or hovers; -1 none
    bool press, enter, disable;
  } states[] = {
      {-1, false, false, false},   // normal
      {5, false, true, false},     // first arrow hot
      {5, true, true, false},      // first arrow held
      {Long - 5, true, true, false},  // second arrow held
      {Long * 2 / 5, true, true, false},  // thumb dragged
      {Long - 30, true, true, false},     // track held toward the end
      {-1, false, false, true},    // disabled
  };
  int offset = 0;
  for (const auto& s : states) {
    Bar* bar = PlaceBar<Bar>(S, horizontal ? Left : Left + offset, horizontal ? Top + offset : Top, Long);
    if (s.enter) bar->Perform(CM_MOUSEENTER, 0, 0);
    if (s.along >= 0) {
      const LPARAM at = horizontal ? PointToLParam(s.along, 8) : PointToLParam(8, s.along);
      bar->Perform(s.press ? WM_LBUTTONDOWN : WM_MOUSEMOVE, s.press ? MK_LBUTTON : 0, at);
    }
    if (s.disable) bar->SetEnabled(false);
    offset += Step;
  }
}

}  // namespace

void BuildScrollBars(Sheet& S) {
  S.form->SetBounds(20, 20, 560, 330);
  Note(S.form, 8, 4, u"Normal, first arrow hot, first held, second held, thumb dragged, track held, disabled");
  States<TKytHScrollBar>(S, 8, 24, 260, 26);
  States<TKytVScrollBar>(S, 290, 24, 180, 26);
  Note(S.form, 8, 212, u"Plain styles: flat, round, gradient; no room for a thumb");
  const TKytBorderStyle styles[] = {sFlatRect, sFlatRoundRect, sRect3D};
  for (int i = 0; i < 3; ++i) {
    auto* bar = PlaceBar<TKytHScrollBar>(S, 8, 232 + i * 24, 260);
    bar->SetBorderStyle(styles[i]);
    bar->SetGradient(i == 2);
  }
  PlaceBar<TKytHScrollBar>(S, 290, 232, 40);
}

}  // namespace kytshot
