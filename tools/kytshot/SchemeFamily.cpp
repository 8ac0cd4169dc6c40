// The control colour schemes: one small form as designed, under "gradient" and under
// "absolutecolors1". The schemes colour plain controls, so nothing here takes the skin.

#include "kyt/Kytbutton.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytedit.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytradiobutton.h"
#include "kyt/Kytslider.h"
#include "kyt/Kytspin.h"
#include "shared/Zorbheader.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

// Builds the same small form of plain controls three times and applies a different scheme name to
// each, so the pictures can be compared side by side. The form has no owner and is handed to
// S.kept, so it lasts beyond the call that made it. The scheme is applied as the last step, when
// the controls are in place with their values set.
TForm* SchemeForm(Sheet& S, const String& Scheme) {
  auto* form = new TForm(nullptr);
  S.kept.emplace_back(form);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 250, 230);
  auto* panel = Place<TKytPanel>(form, 8, 8, 234, 214);
  for (int i = 0; i < 2; ++i) {
    auto* button = Place<TKytButton>(panel, 8 + i * 112, 8, 104, 25);
    button->SetCaption(i == 0 ? u"Button" : u"Tag 1");
    // The two buttons differ in caption and tag alone, so any difference in their colours under a
    // scheme comes from there.
    button->SetTag(i);
  }
  auto* check = Place<TKytCheckBox>(panel, 8, 42, 104, 20);
  check->GetText()->SetText(u"Check");
  check->SetChecked(true);
  auto* radio = Place<TKytRadioButton>(panel, 120, 42, 104, 20);
  radio->GetText()->SetText(u"Radio");
  radio->SetChecked(true);
  auto* combo = Place<TKytComboBox>(panel, 8, 70, 104, 22);
  combo->GetItems()->Add(u"Combo");
  combo->SetItemIndex(0);
  Place<TKytEdit>(panel, 120, 70, 104, 22)->SetText(u"Edit");
  Place<TKytSpin>(panel, 8, 100, 104, 22)->SetValue(7);
  auto* progress = Place<TKytSlider>(panel, 120, 100, 104, 22);
  progress->SetType(tProgress);
  progress->SetValue(60);
  auto* slider = Place<TKytSlider>(panel, 8, 130, 216, 22);
  slider->SetType(tInnerSlider);
  slider->SetValue(30);
  Place<TKytListView>(panel, 8, 160, 216, 46);
  ApplyColorScheme(form, 0, Scheme);
  return form;
}

}  // namespace

void BuildColorSchemes(Sheet& S) {
  S.form->SetBounds(20, 20, 800, 290);
  const char16_t* schemes[] = {u"", u"gradient", u"absolutecolors1"};
  const char16_t* titles[] = {u"As designed (no scheme)", u"\"gradient\"", u"\"absolutecolors1\""};
  for (int i = 0; i < 3; ++i) {
    // The two arrays run in parallel, so a scheme and its title share an index. Forms 250 wide at
    // a step of 262 leave 12 pixels between them, and the last ends at 8 + 524 + 250 = 782 on a
    // sheet 800 wide.
    PlaceWindowShot(S, SchemeForm(S, schemes[i]), 8 + i * 262, 8, titles[i], nullptr);
  }
}

}  // namespace kytshot
