// The "forms" sample of vclshot: a form with a menu bar, edits, a masked edit, a memo, panels, a
// splitter, owner-drawn tabs, a label and an image, saved as a PNG for a person to look at.

#include <cstdio>
#include <string>

#include "platform/vcl/Vcl.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace {

// The new item belongs to the owner, which frees it as in the VCL; the parent item only decides
// where it appears. It is returned so that a caller can hang further items below it, as fileMenu
// does for Open.
TMenuItem* AddMenuItem(TComponent* owner, TMenuItem* parent, const String& caption) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  parent->Add(item);
  return item;
}

// The parent is also the owner here, so a control placed in a panel is freed along with that
// panel, and everything in the end with the form on the stack.
template <class T>
T* Place(TWinControl* parent, int left, int top, int width, int height) {
  auto* control = new T(parent);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

}  // namespace

int SaveFormsSample(const std::string& file) {
  TForm form(nullptr);
  form.SetCaption(u"Forms sample");
  form.SetBounds(40, 40, 460, 340);
  auto* menu = new TMainMenu(&form);
  TMenuItem* fileMenu = AddMenuItem(&form, menu->Items(), u"&File");
  AddMenuItem(&form, fileMenu, u"&Open");
  AddMenuItem(&form, menu->Items(), u"&Edit");
  AddMenuItem(&form, menu->Items(), u"&Help");
  form.SetMenu(menu);

  // Height 0 is enough, because alLeft stretches the panel to the form's client height and keeps
  // just the width of 150.
  auto* left = Place<TPanel>(&form, 0, 0, 150, 0);
  left->SetAlign(alLeft);
  left->SetCaption(u"");
  auto* splitter = new TSplitter(&form);
  splitter->SetParent(&form);
  // Left 150 is the panel's right edge, which puts the splitter beside the panel and not before
  // it.
  splitter->SetLeft(150);
  auto* right = Place<TPanel>(&form, 160, 0, 100, 100);
  right->SetAlign(alClient);
  right->SetBevelOuter(bvLowered);
  right->SetCaption(u"");

  auto* label = Place<TLabel>(left, 8, 8, 130, 16);
  label->SetCaption(u"Name:");
  auto* edit = Place<TEdit>(left, 8, 26, 130, 21);
  edit->SetText(u"Zorb disc");
  auto* masked = Place<TMaskEdit>(left, 8, 54, 130, 21);
  // The middle field, 1, keeps the literals as part of the text, so the text set next carries its
  // colons and its point.
  masked->SetEditMask(u"!99:99:99.999;1;0");
  masked->SetText(u"01:23:45.678");
  auto* memo = Place<TMemo>(left, 8, 82, 130, 80);
  memo->Lines()->Add(u"A memo with");
  memo->Lines()->Add(u"three lines");
  memo->Lines()->Add(u"of text");
  auto* image = Place<TImage>(left, 8, 170, 64, 64);
  image->Picture()->Bitmap()->SetSize(64, 64);
  TCanvas* picture = image->Picture()->Bitmap()->Canvas();
  for (int y = 0; y < 64; ++y) {
    // The last row, y = 63, gives 229 and 216, so the colour parts stay within 255 for this
    // height.
    picture->Pen()->SetColor(static_cast<TColor>(RGB(40 + y * 3, 90 + y * 2, 200)));
    picture->MoveTo(0, y);
    // LineTo leaves out its end point, so 64 fills columns 0 to 63.
    picture->LineTo(64, y);
  }

  auto* pages = Place<TPageControl>(right, 8, 8, 260, 200);
  for (const char16_t* caption : {u"General", u"Audio", u"Advanced"}) {
    auto* sheet = new TTabSheet(pages);
    sheet->SetPageControl(pages);
    sheet->SetCaption(caption);
  }
  pages->SetOwnerDraw(true);
  // The handler keeps a copy of the pointer, which stays good while the form lives.
  pages->OnDrawTab = [pages](TObject*, int index, const TRect& rect, bool active) {
    TCanvas* canvas = pages->Canvas();
    canvas->Brush()->SetColor(active ? clWhite : clBtnFace);
    canvas->FillRect(rect);
    canvas->Font()->SetColor(active ? clNavy : clBtnText);
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(rect.Left + 6, rect.Top + 3, pages->Pages(index)->Caption());
  };
  form.Show();
  Application->ProcessMessages();
  if (!SaveControlPng(&form, Utf8ToString(file))) {
    std::fprintf(stderr, "vclshot: cannot write %s\n", file.c_str());
    return 1;
  }
  std::printf("%s\n", file.c_str());
  return 0;
}
