// The Kyt file dialog and folder chooser over a small home folder made for the picture: the open
// window on a folder with a file selected, the save window in the flat gradient look with the
// completion list under a typed name, and the folder chooser on a folder with a new folder being
// named.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "kyt/dialogs/Kytfiledialog.h"
#include "kyt/dialogs/Kytselectdirectory.h"
#include "platform/shell/ShellLink.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"
#include "tools/kytshot/Gallery.h"
#include "tools/kytshot/TemporaryHome.h"

namespace kytshot {

namespace {

// The list painted before the window's picture is taken.
void Painted(TfrmFileDialog* F) {
  F->fwViewer->ListView()->Repaint();
  Application->ProcessMessages();
}

void Type(TfrmFileDialog* F, const String& Text) {
  F->cmbName->InnerEdit()->SetFocus();
  for (char16_t c : Text)
    InjectKey(static_cast<WORD>(c >= u'a' && c <= u'z' ? c - 32 : c), {}, String(1, c));
}

}  // namespace

void BuildFileDialogs(Sheet& S) {
  static const bool registered = SUCCEEDED(RegisterShellClasses());
  (void)registered;
  TemporaryHome home;
  for (const char* folder : {"home/Documents/Letters", "home/Documents/Reports"})
    std::filesystem::create_directories(StringToUtf8(home.Path(folder)));
  for (const char* file :
       {"agenda.txt", "Annual report.txt", "budget.csv", "cover.png", "notes.txt"})
    std::ofstream(StringToUtf8(home.Path(std::string("home/Documents/") + file))) << "text";
  S.form->SetBounds(20, 20, 1440, 800);
  S.form->Show();

  auto* open = new TKytFileDialog(S.form);
  open->SetSkinContainer(S.container);
  open->SetFilter(u"Text files (*.txt)|*.txt|All files|*.*");
  open->SetFileName(home.Path("home/Documents/notes.txt"));
  {
    auto form = std::make_unique<TfrmFileDialog>(open);
    open->Initialize(form.get());
    TfrmFileDialog* window = form.get();
    PlaceWindowShot(S, window, 8, 4, u"Open: Documents, notes.txt selected, text files",
                    [&] { Painted(window); });
  }

  auto* save = new TKytFileDialog(S.form);
  save->SetSkinContainer(S.container);
  save->SetStyle(fdsSaveDialog);
  save->SetBorderStyle(sFlatRect);
  save->SetGradient(true);
  save->SetColorFace(0xF0E0D0);
  save->SetColorFaceEnd(0xC0A080);
  save->SetInitialDir(home.Path("home/Documents"));
  {
    auto form = std::make_unique<TfrmFileDialog>(save);
    save->Initialize(form.get());
    TfrmFileDialog* window = form.get();
    std::unique_ptr<TBitmap> popup;
    PlaceWindowShot(S, window, 580, 4, u"Save as, flat gradient: \"a\" typed, completion list",
                    [&] {
                      Type(window, u"a");
                      Painted(window);
                      if (window->FNamePopup->Popuped())
                        popup.reset(GrabControl(window->FNamePopup->PopupForm()));
                    });
    if (popup) {
      Note(S.form, 1160, 4, u"the completion list");
      PlaceShot(S.form, 1160, 22, popup.get());
    }
  }

  auto* chooser = new TKytSelectDirectory(S.form);
  chooser->SetSkinContainer(S.container);
  chooser->SetTitle(u"Select Folder");
  {
    auto form = std::make_unique<TUKytSelectDirectory>(chooser);
    chooser->Initialize(form.get());
    TUKytSelectDirectory* window = form.get();
    window->fwViewer->SetPath(home.Path("home/Documents"));
    PlaceWindowShot(S, window, 8, 400, u"Folder chooser: Documents, a new folder being named",
                    [&] { InjectClick(window->BtnNewFolder, 5, 5); });
  }
}

}  // namespace kytshot
