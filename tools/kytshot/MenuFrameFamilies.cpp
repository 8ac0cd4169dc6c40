// The menus (a menu bar with a drop-down drawn open beside it) and the form frame in its states.

#include <memory>

#include "kyt/Kytappperfect.h"
#include "kyt/Kytmainmenu.h"
#include "kyt/Kytpopupmenu.h"
#include "kyt/Zorbthememanager.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/VclTesting.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

// Builds two gallery sheets, one of menus pictured open and one of a framed form in four states.
// The menus are not popped up: their items are measured and drawn one below the other into a
// bitmap, so a menu has to be filled before it is drawn. The framed forms are real windows with a
// skin container of their own, which are shown, painted by message and then grabbed. Both paths
// end in a bitmap that the builder holds while it is placed on the sheet.
TMenuItem* AddItem(TMenuItem* Parent, const String& Caption, TShortCut Key = scNone) {
  auto* item = new TMenuItem(Parent);
  item->SetCaption(Caption);
  item->SetShortCut(Key);
  Parent->Add(item);
  return item;
}

// Save has to stay second, since DrawnPopup selects index 1 and the notes on the sheet name Save
// as the selected item.
void FillMenu(TMenuItem* Parent) {
  AddItem(Parent, u"&Open...", ShortCut(u'O', {ssCtrl}));
  AddItem(Parent, u"&Save", ShortCut(u'S', {ssCtrl}));
  AddItem(Parent, u"-");
  AddItem(Parent, u"&Checked")->SetChecked(true);
  AddItem(Parent, u"&Disabled")->SetEnabled(false);
  AddItem(Parent, u"E&xit");
}

// The items of Parent drawn as their pop-up shows them, the second one selected.
std::unique_ptr<TBitmap> DrawnPopup(TMenuItem* Parent) {
  TBitmap measure;
  // Measuring needs a canvas before the final size is known, so a one-pixel bitmap lends its own.
  measure.SetSize(1, 1);
  int width = 0, height = 0;
  std::vector<int> heights;
  for (int i = 0; i < Parent->Count(); ++i) {
    int w = 0, h = 0;
    Parent->Items(i)->MeasureItem(measure.Canvas(), w, h);
    // The widest item sets the width, while heights are kept one by one as well as summed, because
    // rows may differ in height.
    width = std::max(width, w);
    heights.push_back(h);
    height += h;
  }
  auto popup = std::make_unique<TBitmap>();
  // Two pixels of margin on each side: a widest item of 100 gives a bitmap 104 wide, with the rows
  // running from x 2 to 102.
  popup->SetSize(width + 4, height + 4);
  TCanvas* c = popup->Canvas();
  c->Brush()->SetColor(clMenu);
  c->FillRect(Rect(0, 0, width + 4, height + 4));
  int top = 2;
  for (int i = 0; i < Parent->Count(); ++i) {
    TMenuItem* item = Parent->Items(i);
    TOwnerDrawState state;
    if (i == 1) state << odSelected;
    if (!item->Enabled()) state << odDisabled << odGrayed;
    if (item->Checked()) state << odChecked;
    item->AdvancedDrawItem(c, Rect(2, top, 2 + width, top + heights[static_cast<std::size_t>(i)]), state, false);
    top += heights[static_cast<std::size_t>(i)];
  }
  return popup;
}

}  // namespace

void BuildMenus(Sheet& S) {
  S.form->SetBounds(20, 20, 460, 260);
  auto* menu = new TKytMainMenu(S.form);
  for (const char16_t* caption : {u"&File", u"&Edit", u"&View", u"&Help"}) FillMenu(AddItem(menu->Items(), caption));
  menu->SetSkinContainer(S.container);
  S.form->SetMenu(menu);
  Note(S.form, 8, 6, u"The File menu open (Save selected)");
  auto bar = DrawnPopup(menu->Items()->Items(0));
  PlaceShot(S.form, 8, 24, bar.get());
  auto* popup = new TKytPopupMenu(S.form);
  FillMenu(popup->Items());
  // Runs after FillMenu because it goes by the items present at that moment.
  for (int i = 0; i < popup->Items()->Count(); ++i) popup->SetAdvansed(popup->Items()->Items(i));
  popup->SetSkinContainer(S.container);
  Note(S.form, 230, 6, u"A pop-up menu (Save selected)");
  auto shown = DrawnPopup(popup->Items());
  PlaceShot(S.form, 230, 24, shown.get());
}

namespace {

// A framed form of the sheet's look in a state, grabbed.
std::unique_ptr<TBitmap> Framed(Sheet& S, const String& Caption, bool Active, bool MDI, bool Maximised) {
  auto* form = new TForm(nullptr);
  // The form has no owner to free it, so it is handed to S.kept; the container, frame and menus
  // below are owned by the form.
  S.kept.emplace_back(form);
  form->SetFormStyle(MDI ? fsMDIForm : fsNormal);
  // Left 600 is clear of the sheet, which BuildFrame puts at 20 with a width of 520, so it ends at
  // 540.
  form->SetBounds(600, 20, 240, 150);
  form->SetCaption(Caption);
  auto* container = new TKytSkinContainer(form);
  if (S.look.kind == LookKind::Skinned) container->SetPath(S.look.skinFile);
  if (S.look.kind == LookKind::Themed) {
    container->SetThemeManager(new TZorbThemeManager(form));
    container->SetUseThema(true);
  }
  auto* frame = new TKytAppPerfect(form);
  frame->SetSkinContainer(container);
  frame->SetMinimizeBtn(true);
  frame->SetMaximizeBtn(true);
  if (MDI) {
    auto* menu = new TMainMenu(form);
    auto* file = new TMenuItem(menu);
    file->SetCaption(u"File");
    menu->Items()->Add(file);
    form->SetMenu(menu);
    auto* child = new TForm(form);
    child->SetFormStyle(fsMDIChild);
    child->SetParent(form);
    child->SetCaption(u"Child");
    // In the MDI case it is the child that is maximised; the outer form keeps its bounds.
    if (Maximised) child->SetWindowState(wsMaximized);
  } else if (Maximised) {
    form->SetWindowState(wsMaximized);
  }
  form->Show();
  Application->ProcessMessages();
  // Sets the caption's active look directly, so the picture does not depend on which window has
  // the activation.
  form->Perform(WM_NCACTIVATE, Active ? 1 : 0, 0);
  // A region of 1 asks for the whole frame to be painted, just before the grab.
  form->Perform(WM_NCPAINT, 1, 0);
  return std::unique_ptr<TBitmap>(GrabControl(form));
}

}  // namespace

void BuildFrame(Sheet& S) {
  S.form->SetBounds(20, 20, 520, 380);
  const struct {
    const char16_t* caption;
    bool active, mdi, maximised;
    int left, top;
  } states[] = {
      {u"Active", true, false, false, 8, 8},
      {u"Inactive", false, false, false, 260, 8},
      {u"MDI child", true, true, false, 8, 180},
      {u"MDI child maximised", true, true, true, 260, 180},
  };
  for (const auto& s : states) {
    auto shot = Framed(S, s.caption, s.active, s.mdi, s.maximised);
    PlaceShot(S.form, s.left, s.top, shot.get());
  }
}

}  // namespace kytshot
