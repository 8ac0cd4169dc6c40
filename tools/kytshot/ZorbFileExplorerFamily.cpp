// The explorer family: four explorers over a small home folder made for the picture: the default
// row with the tree and list, flat buttons on a coloured row with buttons both sides of the combo
// box and details with a side panel, the tree alone over its header read-only, and the list alone
// at the desktop in icons.

#include <array>
#include <memory>

#include "kyt-media/Zorbfileexplorer.h"
#include "platform/shell/ShellIcons.h"
#include "platform/shell/ShellLink.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "tools/kytshot/Gallery.h"
#include "tools/kytshot/TemporaryHome.h"

namespace kytshot {

namespace {

// The free buttons show the shell's up, new folder, delete and views icons in turn.
TImageList* ButtonImages(Sheet& S) {
  auto* images = new TImageList(nullptr);
  S.kept.emplace_back(images);
  images->SetSize(16, 16);
  HMODULE shell32 = LoadLibraryW(u"shell32.dll");
  for (int i = 0; i < 10; ++i) {
    TIcon picture;
    const int icon = std::array{255, 319, 240, 326}[static_cast<std::size_t>(i % 4)];
    if (shell32) picture.SetHandle(LoadIconW(shell32, MAKEINTRESOURCEW(static_cast<WORD>(icon))));
    if (!picture.Empty()) images->AddIcon(&picture);
  }
  if (shell32) FreeLibrary(shell32);
  return images;
}

TZorbFileExplorer* PlaceExplorer(Sheet& S, TImageList* Images, int Left, int Top,
                                 const String& Title) {
  Note(S.form, Left, Top, Title);
  auto* explorer = new TZorbFileExplorer(S.form);
  explorer->SetBounds(Left, Top + 20, 600, 300);
  explorer->SetBtnImages(Images);
  explorer->SetSkinContainer(S.container);
  return explorer;
}

}  // namespace

void BuildZorbFileExplorer(Sheet& S) {
  static const bool registered = SUCCEEDED(RegisterShellClasses());
  (void)registered;
  TemporaryHome home;
  S.form->SetBounds(20, 20, 1240, 700);
  TImageList* images = ButtonImages(S);
  S.form->Show();

  TZorbFileExplorer* standard =
      PlaceExplorer(S, images, 8, 4, u"Defaults: 3D buttons after the combo box, Projects");
  standard->SetTreeWidth(200);
  standard->SetParent(S.form);
  standard->SetPath(home.Path("home/Projects"));

  TZorbFileExplorer* flat = PlaceExplorer(
      S, images, 624, 4, u"Flat on a coloured row: 2 + 4 buttons, margins, details, side panel");
  flat->SetViewStyle(flat->ViewStyle() + TZorbFileExplorerStyles{fesBtnsFlat});
  flat->SetPanelParentColor(false);
  flat->SetPanelColor(RGB(190, 210, 235));
  flat->SetPanelHeight(34);
  flat->SetPanelLayout(feplMiddle);
  flat->SetButtonsAmount(6);
  flat->SetButtonsSize(26);
  flat->SetButtonMargin(2);
  flat->SetComboBoxMargin(4);
  flat->SetComboBoxPos(2);
  flat->SetButtonsChecks(1u << 1);
  flat->SetButtonsDown(1u << 1);
  flat->SetNonClientWidth(110);
  flat->SetListViewStyle(vsReport);
  flat->SetTreeWidth(-30);
  flat->SetParent(S.form);
  auto* preview = new TLabel(S.form);
  preview->SetParent(flat->SidePanel());
  preview->SetBounds(8, 8, 100, 20);
  preview->SetCaption(u"(host preview)");
  flat->SetFileName(home.Path("home/Music/song.mp3"));

  TZorbFileExplorer* tree = PlaceExplorer(
      S, images, 8, 346, u"Tree without list, read-only (Button2 and Button3 hidden)");
  tree->SetViewStyle(tree->ViewStyle() - TZorbFileExplorerStyles{fesListVisible} +
                     TZorbFileExplorerStyles{fesReadOnly});
  tree->SetParent(S.form);
  tree->SetPath(home.Path("home/Music/Live"));

  TZorbFileExplorer* list = PlaceExplorer(S, images, 624, 346,
                                          u"No tree: the list at the desktop in icons");
  list->SetViewStyle(list->ViewStyle() - TZorbFileExplorerStyles{fesTreeVisible});
  list->SetListViewStyle(vsIcon);
  list->SetParent(S.form);
  Application->ProcessMessages();
  // The rows read their details now: the folder is gone when the sheet is drawn.
  for (TZorbFileExplorer* explorer : {standard, flat, tree, list}) {
    TKytListItems* items = explorer->ListView()->Items();
    for (int i = 0; i < items->Count(); ++i) items->GetItem(i);
  }
}

}  // namespace kytshot
