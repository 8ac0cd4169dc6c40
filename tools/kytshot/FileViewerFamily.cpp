// The skinned file viewer family: four viewers over a small home folder made for the picture
// (the real home is never shown): the list with the buttons, the details with a row selected and
// a side panel, the icons at the desktop read-only, and the list alone. The skinned look takes
// the Main skin.

#include "BuildPaths.h"
#include "kyt-media/Spkytfileviewer.h"
#include "platform/shell/ShellLink.h"
#include "platform/skinpack/Skindata.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/WinStrings.h"
#include "tools/kytshot/Gallery.h"
#include "tools/kytshot/TemporaryHome.h"

namespace kytshot {

namespace {

TspKytFileViewer* PlaceViewer(Sheet& S, TspSkinData* Skin, int Left, int Top, const String& Title,
                              TspKytFileViewerStyles Styles, TViewStyle View) {
  Note(S.form, Left, Top, Title);
  auto* viewer = new TspKytFileViewer(S.form);
  viewer->SetBounds(Left, Top + 20, 600, 300);
  viewer->SetViewStyle(Styles);
  viewer->SetListViewStyle(View);
  viewer->SetSkinData(Skin);
  viewer->SetParent(S.form);
  return viewer;
}

}  // namespace

void BuildFileViewer(Sheet& S) {
  static const bool registered = SUCCEEDED(RegisterShellClasses());
  (void)registered;
  TemporaryHome home;
  S.form->SetBounds(20, 20, 1240, 700);
  TspSkinData* skin = nullptr;
  if (S.look.kind == LookKind::Skinned) {
    skin = new TspSkinData(S.form);
    skin->LoadFromFile(Utf8ToString(ZORB_SOURCE_DIR "/resources/skins/Main/skin.ini"));
  }
  const TspKytFileViewerStyles standard = TspKytFileViewerStyles()
                                          << spfvsTreeVisible << spfvsListVisible
                                          << spfvsComboVisible << spfvsBtnsVisible
                                          << spfvsAllowMultiSelect << spfvsViewStylePopup
                                          << spfvsShowStdBtnImages;
  S.form->Show();

  TspKytFileViewer* list = PlaceViewer(S, skin, 8, 4, u"List view with buttons: Projects",
                                       standard, vsList);
  list->SetPath(home.Path("home/Projects"));

  TspKytFileViewer* details =
      PlaceViewer(S, skin, 624, 4, u"Details, song.mp3 selected, side panel 120", standard,
                  vsReport);
  details->SetNonClientWidth(120);
  auto* preview = new TLabel(S.form);
  preview->SetParent(details->SidePanel);
  preview->SetBounds(8, 8, 100, 20);
  preview->SetCaption(u"(host preview)");
  details->SetFileName(home.Path("home/Music/song.mp3"));

  TspKytFileViewer* icons = PlaceViewer(
      S, skin, 8, 346, u"Icons at the desktop, read-only (no new-folder or delete button)",
      TspKytFileViewerStyles(standard) << spfvsReadOnly, vsIcon);

  TspKytFileViewer* alone = PlaceViewer(
      S, skin, 624, 346, u"List alone (no tree), combo without buttons: Music",
      standard - (TspKytFileViewerStyles() << spfvsTreeVisible << spfvsBtnsVisible), vsList);
  alone->SetPath(home.Path("home/Music"));
  Application->ProcessMessages();
  // The rows read their details now: the folder is gone when the sheet is drawn.
  for (TspKytFileViewer* viewer : {list, details, icons, alone}) {
    for (int i = 0; i < viewer->FileList->Items()->Count(); ++i) viewer->FileList->Items()->Item(i);
  }
}

}  // namespace kytshot
