// The Kyt file viewer family: four viewers over a small home folder made for the picture: the
// list with the tree and the buttons, the details with a row selected and a side panel, the
// icons at the desktop read-only, and the file dialog's arrangement (no tree) with its places
// list dropped down.
// The buttons show the shell's four icons.

#include <memory>

#include "kyt-media/Kytfileviewer.h"
#include "platform/shell/ShellIcons.h"
#include "platform/shell/ShellLink.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/VclTesting.h"
#include "tools/kytshot/Gallery.h"
#include "tools/kytshot/TemporaryHome.h"

namespace kytshot {

namespace {

// Up, new folder, delete and views from the shell's icons.
TImageList* ButtonImages(Sheet& S) {
  auto* images = new TImageList(nullptr);
  S.kept.emplace_back(images);
  images->SetSize(16, 16);
  HMODULE shell32 = LoadLibraryW(u"shell32.dll");
  for (int icon : {255, 319, 240, 326}) {
    TIcon picture;
    if (shell32) picture.SetHandle(LoadIconW(shell32, MAKEINTRESOURCEW(static_cast<WORD>(icon))));
    if (!picture.Empty()) images->AddIcon(&picture);
  }
  if (shell32) FreeLibrary(shell32);
  return images;
}

TKytFileViewer* PlaceViewer(Sheet& S, TImageList* Images, int Left, int Top, const String& Title,
                            TKytFileViewerStyles Styles, TViewStyle View) {
  Note(S.form, Left, Top, Title);
  auto* viewer = new TKytFileViewer(S.form);
  viewer->SetBounds(Left, Top + 20, 600, 300);
  viewer->SetViewStyle(Styles);
  viewer->SetListViewStyle(View);
  viewer->SetBtnImages(Images);
  viewer->SetSkinContainer(S.container);
  viewer->SetParent(S.form);
  return viewer;
}

}  // namespace

void BuildKytFileViewer(Sheet& S) {
  static const bool registered = SUCCEEDED(RegisterShellClasses());
  (void)registered;
  TemporaryHome home;
  S.form->SetBounds(20, 20, 1240, 700);
  TImageList* images = ButtonImages(S);
  const TKytFileViewerStyles standard = TKytFileViewerStyles()
                                        << fvsTreeVisible << fvsListVisible << fvsComboVisible
                                        << fvsBtnsVisible << fvsAllowMultiSelect
                                        << fvsViewStylePopup;
  S.form->Show();

  TKytFileViewer* list = PlaceViewer(S, images, 8, 4, u"List with tree and buttons: Projects",
                                     standard, vsList);
  list->SetPath(home.Path("home/Projects"));

  TKytFileViewer* details = PlaceViewer(
      S, images, 624, 4, u"Details, song.mp3 selected, side panel 120", standard, vsReport);
  details->SetNonClientWidth(120);
  auto* preview = new TLabel(S.form);
  preview->SetParent(details->SidePanel());
  preview->SetBounds(8, 8, 100, 20);
  preview->SetCaption(u"(host preview)");
  details->SetFileName(home.Path("home/Music/song.mp3"));

  TKytFileViewer* icons = PlaceViewer(S, images, 8, 346,
              u"Icons at the desktop, read-only (no new-folder or delete button)",
              TKytFileViewerStyles(standard) << fvsReadOnly, vsIcon);

  TKytFileViewer* dialog = PlaceViewer(
      S, images, 624, 346, u"The file dialog's: no tree, Music, the style menu's button",
      TKytFileViewerStyles(standard) >> fvsTreeVisible, vsList);
  dialog->SetPath(home.Path("home/Music"));
  Application->ProcessMessages();
  // The rows read their details now: the folder is gone when the sheet is drawn.
  for (TKytFileViewer* viewer : {list, details, icons, dialog}) {
    TKytListItems* items = viewer->ListView()->Items();
    for (int i = 0; i < items->Count(); ++i) items->GetItem(i);
  }
  // The file dialog's places list dropped down, pictured where it hangs: the chain indented.
  TKytComboBox* combo = dialog->ComboBox();
  combo->DropDown();
  Application->ProcessMessages();
  std::unique_ptr<TBitmap> shot(GrabControl(combo->ListForm()));
  combo->ListForm()->Hide();
  Application->ProcessMessages();
  const TPoint at = S.form->ScreenToClient(combo->ClientToScreen(TPoint(0, combo->Height())));
  // A window of its own, so that it stands over the viewer as the list does.
  auto* holder = new TPanel(S.form);
  holder->SetParent(S.form);
  holder->SetBevelOuter(bvNone);
  holder->SetBounds(at.X, at.Y, shot->Width(), shot->Height());
  PlaceShot(holder, 0, 0, shot.get());
}

}  // namespace kytshot
