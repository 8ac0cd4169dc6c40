// The "packs" sample of vclshot: a form of the skinning pack's controls under the form skinner,
// once with the main skin (resources/Main.zsk beside the program) and once plain, and a skinned
// form with a tree view and a list view between a splitter and outside scroll bars, saved as PNGs
// for a person to look at.

#include <cstdio>
#include <string>

#include "platform/skinpack/CompressedSkin.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/Vcl.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace {

// The form owns each control while the parent shows it, so controls inside a panel are still freed
// by the form. The skin may be null: the plain picture is made that way.
template <class T>
T* Place(TForm* form, TWinControl* parent, TspSkinData* skin, int left, int top, int width, int height) {
  auto* control = new T(form);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  control->SetSkinData(skin);
  return control;
}

// The form under the form skinner with that client area.
void Frame(TForm* form, TspSkinData* skin, const String& caption, int clientWidth, int clientHeight) {
  form->SetCaption(caption);
  // A rough outer size, 480 x 366 for a client area of 460 x 326. The client sizes set below, once
  // the frame has its skin, have the last word.
  form->SetBounds(40, 40, clientWidth + 20, clientHeight + 40);
  // The form owns the frame, so it lasts as long as the form and needs no delete here.
  auto* frame = new TspDynamicSkinForm(form);
  frame->SetSkinData(skin);
  frame->SetClientWidth(clientWidth);
  frame->SetClientHeight(clientHeight);
}

// Shows the form and handles the waiting messages before taking the picture. On failure it reports
// the file itself, so callers just pass the result on.
bool Save(TForm* form, const std::string& file) {
  form->Show();
  Application->ProcessMessages();
  if (!SaveControlPng(form, Utf8ToString(file))) {
    std::fprintf(stderr, "vclshot: cannot write %s\n", file.c_str());
    return false;
  }
  std::printf("%s\n", file.c_str());
  return true;
}

// Builds the same controls with or without a skin, so that the two pictures can be compared side
// by side. The form and its controls are gone on return, before the skin data held by the caller.
bool SaveSample(TspSkinData* skin, const std::string& file) {
  TForm form(nullptr);
  Frame(&form, skin, u"Skinned controls", 460, 326);
  auto* panel = Place<TspSkinPanel>(&form, &form, skin, 8, 8, 444, 120);
  for (int i = 0; i < 3; ++i) {
    // The lefts are 10, 120 and 230: a width of 100 with a gap of 10. The shared group index ties
    // the three together, and the first is the one that is down.
    auto* category = Place<TspSkinButton>(&form, panel, skin, 10 + i * 110, 10, 100, 25);
    category->SetCaption(i == 0 ? u"DATA" : i == 1 ? u"AUDIO" : u"VIDEO");
    category->SetGroupIndex(1);
    category->SetDown(i == 0);
  }
  auto* task = Place<TspSkinSpeedButton>(&form, panel, skin, 10, 45, 170, 40);
  task->SetFlat(true);
  task->SetCaption(u"Flat speed button");
  auto* hot = Place<TspSkinSpeedButton>(&form, panel, skin, 190, 45, 170, 40);
  hot->SetCaption(u"Speed button");
  auto* check = Place<TspSkinCheckRadioBox>(&form, panel, skin, 10, 92, 120, 20);
  check->SetCaption(u"Check box");
  check->SetChecked(true);
  for (int i = 0; i < 2; ++i) {
    auto* radio = Place<TspSkinCheckRadioBox>(&form, panel, skin, 140 + i * 100, 92, 95, 20);
    // The box is made a radio button before it is checked. The second one, at left 240, gets the
    // check.
    radio->SetRadio(true);
    radio->SetCaption(i == 0 ? u"Radio one" : u"Radio two");
    radio->SetChecked(i == 1);
  }
  auto* label = Place<TspSkinStdLabel>(&form, &form, skin, 8, 136, 200, 16);
  label->SetCaption(u"A label on the form");
  auto* link = Place<TspSkinStdLabel>(&form, &form, skin, 220, 136, 120, 16);
  link->SetCaption(u"A link label");
  link->SetLink(true);
  auto* bevel = Place<TspSkinBevel>(&form, &form, skin, 8, 158, 444, 2);
  bevel->SetShape(bsTopLine);
  auto* gauge = Place<TspSkinGauge>(&form, &form, skin, 8, 170, 200, 16);
  gauge->SetValue(65);
  auto* track = Place<TspSkinTrackBar>(&form, &form, skin, 220, 168, 200, 20);
  track->SetValue(30);
  auto* hbar = Place<TspSkinScrollBar>(&form, &form, skin, 8, 198, 300, 16);
  hbar->SetRange(0, 99, 20);
  hbar->SetPosition(30);
  auto* vbar = Place<TspSkinScrollBar>(&form, &form, skin, 436, 170, 16, 80);
  vbar->SetKind(sbVertical);
  // The bounds are given again because a change of kind may turn the size around; this way the bar
  // is 16 wide and 80 high in any case.
  vbar->SetBounds(436, 170, 16, 80);
  vbar->SetRange(0, 9, 3);
  auto* combo = Place<TspSkinComboBox>(&form, &form, skin, 8, 226, 150, 22);
  for (const char16_t* speed : {u"Maximum", u"16x", u"8x", u"4x"}) combo->Items()->Add(speed);
  // Items count from 0, so this shows "16x".
  combo->SetItemIndex(1);
  auto* edit = Place<TspSkinEdit>(&form, &form, skin, 166, 226, 130, 22);
  edit->SetText(u"Disc label");
  auto* password = Place<TspSkinEdit>(&form, &form, skin, 304, 226, 124, 22);
  password->SetMasked(true);
  password->SetText(u"secret");
  auto* ok = Place<TspSkinButton>(&form, &form, skin, 268, 292, 90, 25);
  ok->SetCaption(u"OK");
  auto* disabled = Place<TspSkinButton>(&form, &form, skin, 362, 292, 90, 25);
  disabled->SetCaption(u"Disabled");
  disabled->SetEnabled(false);
  // The form has to be up before the mouse move below can reach the button. Save shows it again,
  // and handles the messages the move has caused before it takes the picture.
  form.Show();
  Application->ProcessMessages();
  InjectMouse(hot, TestMouse::Move, 20, 20);
  return Save(&form, file);
}

// The tree panel and the splitter take the left side and the list panel the rest. The scroll bar
// sits in the list panel beside the list, not inside it.
bool SaveViewsSample(TspSkinData* skin, const std::string& file) {
  TForm form(nullptr);
  Frame(&form, skin, u"Skinned views", 540, 260);
  auto* treePanel = Place<TspSkinPanel>(&form, &form, skin, 0, 0, 180, 0);
  treePanel->SetAlign(alLeft);
  auto* splitter = new TspSkinSplitter(&form);
  splitter->SetParent(&form);
  splitter->SetSkinData(skin);
  // The position is set before the alignment: controls aligned left line up by their left edges,
  // and 180 puts the splitter after the tree panel.
  splitter->SetLeft(180);
  splitter->SetAlign(alLeft);
  auto* listPanel = Place<TspSkinPanel>(&form, &form, skin, 186, 0, 0, 0);
  listPanel->SetAlign(alClient);
  auto* tree = Place<TspSkinTreeView>(&form, treePanel, skin, 0, 0, 0, 0);
  tree->SetAlign(alClient);
  tree->SetHideSelection(false);
  TTreeNode* root = tree->Items()->Add(nullptr, u"My Disc");
  for (const char16_t* folder : {u"Documents", u"Music", u"Pictures", u"Video"}) {
    TTreeNode* node = tree->Items()->AddChild(root, folder);
    // Only "Music" starts with M, so it alone gets a child.
    if (folder[0] == u'M') tree->Items()->AddChild(node, u"Albums");
  }
  // False opens this one level, so "Albums" stays hidden below "Music", which is the node Item(1)
  // selects next.
  root->Expand(false);
  tree->SetSelected(root->Item(1));
  auto* vbar = new TspSkinScrollBar(&form);
  vbar->SetKind(sbVertical);
  vbar->SetParent(listPanel);
  vbar->SetSkinData(skin);
  vbar->SetWidth(16);
  // The bar takes its 16 pixels at the right edge, and the list, aligned to the client area, fills
  // what is left.
  vbar->SetAlign(alRight);
  auto* list = Place<TspSkinListView>(&form, listPanel, skin, 0, 0, 0, 0);
  list->SetAlign(alClient);
  list->SetViewStyle(vsReport);
  list->SetRowSelect(true);
  list->SetHideSelection(false);
  const std::pair<const char16_t*, int> columns[] = {{u"Name", 170}, {u"Size", 70}, {u"Date", 99}};
  for (const auto& [caption, width] : columns) {
    TListColumn* column = list->Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(width);
  }
  // Thirty rows are more than a client height of 260 can show, which gives the outside bar
  // something to scroll. They run from "Track 1.mp3" with 3000 KB to "Track 30.mp3" with 6973 KB.
  for (int i = 0; i < 30; ++i) {
    TListItem* item = list->Items()->Add();
    item->SetCaption(u"Track " + IntToStr(i + 1) + u".mp3");
    item->SubItems()->Add(IntToStr(3000 + i * 137) + u" KB");
    item->SubItems()->Add(u"16.12.2026");
  }
  // Items of an imported session in silver, as the task window marks them.
  list->OnCustomDrawItem = [](TCustomListView* Sender, TListItem* Item, TCustomDrawState, bool&) {
    if (Item->Index() < 2) Sender->Canvas()->Font()->SetColor(clSilver);
  };
  list->SetVScrollBar(vbar);
  // This is "Track 4.mp3", clear of the two silver rows.
  list->Items()->Item(3)->SetSelected(true);
  return Save(&form, file);
}

}  // namespace

// FILE.png with the main skin, FILE-plain.png without a skin and FILE-views.png the views.
int SavePacksSample(const std::string& file) {
  // Both objects outlive the forms that use the skin, since each form is local to its function.
  // The skin data is declared last and so destroyed first, before the stored skin it was loaded
  // from.
  TspCompressedStoredSkin stored(nullptr);
  TspSkinData skin(nullptr);
  if (!stored.LoadFromResourceName(kMainSkinResource) || !skin.LoadCompressedStoredSkin(&stored)) {
    // The skin's own error comes first. It is empty when the resource failed to load, as the
    // second step was then not run, and the stored skin's error is printed instead.
    std::fprintf(stderr, "vclshot: no main skin: %s\n", StringToUtf8(skin.LoadError().empty() ? stored.LoadError() : skin.LoadError()).c_str());
    return 1;
  }
  // "a.png" gives the stem "a" and so "a-plain.png". A name without that ending, or one that is
  // just ".png", is kept whole.
  const std::string stem = file.size() > 4 && file.ends_with(".png") ? file.substr(0, file.size() - 4) : file;
  // The first failure stops the rest, and pictures already written stay.
  return SaveSample(&skin, file) && SaveSample(nullptr, stem + "-plain.png") && SaveViewsSample(&skin, stem + "-views.png") ? 0 : 1;
}
