// The "views" sample of vclshot: a folder tree with custom-drawn colours and a post-painted
// icon beside a report list with columns, images, custom-drawn rows and a selection, saved as
// a PNG for a person to look at.

#include <cstdio>
#include <string>

#include "platform/vcl/Vcl.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace {

// Two 16 x 16 pictures: a folder and a page.
void AddPictures(TImageList* images) {
  // One bitmap is redrawn for both pictures, and the order of the colours sets the image numbers
  // used below: 0 for the folder, 1 for the page.
  TBitmap picture;
  picture.SetSize(16, 16);
  TCanvas* canvas = picture.Canvas();
  const TColor colors[] = {static_cast<TColor>(RGB(230, 180, 60)),
                           static_cast<TColor>(RGB(90, 140, 220))};
  for (TColor color : colors) {
    canvas->Brush()->SetColor(clWhite);
    // White is the mask colour given to AddMasked, so what the rectangle leaves uncovered becomes
    // transparent. The refill also clears the previous picture.
    canvas->FillRect(TRect(0, 0, 16, 16));
    canvas->Brush()->SetColor(color);
    canvas->Pen()->SetColor(clGray);
    canvas->Rectangle(2, 3, 14, 13);
    images->AddMasked(&picture, clWhite);
  }
}

}  // namespace

int SaveViewsSample(const std::string& file) {
  TForm form(nullptr);
  form.SetCaption(u"Views sample");
  form.SetBounds(40, 40, 560, 260);
  TImageList images(16, 16);
  AddPictures(&images);

  auto* tree = new TTreeView(&form);
  tree->SetParent(&form);
  tree->SetBounds(4, 4, 180, 220);
  tree->SetImages(&images);
  tree->SetHideSelection(false);
  TTreeNode* root = tree->Items()->Add(nullptr, u"My Disc");
  for (const char16_t* name : {u"Documents", u"Music", u"Session folder"}) {
    TTreeNode* node = tree->Items()->AddChild(root, name);
    // With the same number for both states, the icon does not change when the node is selected.
    node->SetImageIndex(0);
    node->SetSelectedIndex(0);
  }
  tree->Items()->AddChild(root->Item(1), u"Albums")->SetImageIndex(0);
  // Expand(false) opens a single level, so "Music", Item(1), needs its own call to show "Albums".
  // Its child is added first, so there is something to open.
  root->Expand(false);
  root->Item(1)->Expand(false);
  tree->SetSelected(root->Item(0));
  tree->OnCustomDrawItem = [](TCustomTreeView* sender, TTreeNode* node, TCustomDrawState, bool&) {
    if (node->Text() == u"Session folder") sender->Canvas()->Font()->SetColor(clBlue);
  };
  // The handler refers to the local image list and the root node, so it must not run after this
  // function has returned.
  tree->OnAdvancedCustomDrawItem = [&images, root](TCustomTreeView* sender, TTreeNode* node,
                                                   TCustomDrawState, TCustomDrawStage stage, bool&,
                                                   bool&) {
    // The tree calls this for several nodes and stages; the icon is wanted once, on top of the
    // finished root node.
    if (stage != cdPostPaint || node != root) return;
    const TRect r = node->DisplayRect(true);
    // The rectangle covers the text alone, so a 16 pixel icon starting 20 to its left ends 4
    // pixels before the text.
    images.Draw(sender->Canvas(), r.Left - 20, r.Top, 1);
  };

  auto* list = new TListView(&form);
  list->SetParent(&form);
  list->SetBounds(190, 4, 356, 220);
  list->SetViewStyle(vsReport);
  list->SetRowSelect(true);
  list->SetMultiSelect(true);
  list->SetHideSelection(false);
  list->SetSmallImages(&images);
  const std::pair<const char16_t*, int> columns[] = {{u"Name", 150}, {u"Size", 80}, {u"Date", 110}};
  for (const auto& [caption, width] : columns) {
    TListColumn* column = list->Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(width);
  }
  const char16_t* rows[][3] = {{u"Albums", u"", u"01.02.2024 10:00"},
                               {u"notes.txt", u"1.20 KB", u"03.04.2024 12:30"},
                               {u"track01.mp3", u"4.50 MB", u"05.06.2024 08:15"},
                               {u"session.dat", u"2.00 KB", u"07.08.2024 16:45"}};
  for (const auto& row : rows) {
    TListItem* item = list->Items()->Add();
    item->SetCaption(row[0]);
    // The index is known once the item has been added: row 0, "Albums", gets the folder and the
    // others the page.
    item->SetImageIndex(item->Index() == 0 ? 0 : 1);
    item->SubItems()->Add(row[1]);
    item->SubItems()->Add(row[2]);
  }
  // This selects "track01.mp3", so the silver text of "session.dat" is not hidden by the selection
  // colours.
  list->Items()->Item(2)->SetSelected(true);
  list->OnCustomDrawItem = [](TCustomListView* sender, TListItem* item, TCustomDrawState, bool&) {
    if (item->Caption() == u"session.dat") sender->Canvas()->Font()->SetColor(clSilver);
  };

  form.Show();
  if (!SaveControlPng(&form, Utf8ToString(file))) {
    std::fprintf(stderr, "vclshot: cannot write %s\n", file.c_str());
    return 1;
  }
  std::printf("%s\n", file.c_str());
  return 0;
}
