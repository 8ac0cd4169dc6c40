// faltisshot dialogs: each dialog of the cover program once it is shown, with the default skin
// and without one.

#include <functional>
#include <memory>
#include <vector>

#include "faltis/Exportimagedlg.h"
#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Seltexdlg.h"
#include "faltis/Undoredo.h"
#include "kyt/Kytchecklistbox.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytskincontainer.h"
#include "platform/com/Apartment.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "tools/faltisshot/Shots.h"

namespace {

// Runs Show; the form named Name is pictured once it is on screen, after Prepare, then closed.
bool Shoot(const String& Name, const std::string& Picture, const std::function<void(TCustomForm*)>& Prepare,
           const std::function<void()>& Show) {
  bool saved = false;
  SetModalFormHandler(Name, [&](TCustomForm* Form) {
    if (Prepare) Prepare(Form);
    for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    saved = Save(Form, Picture);
    Form->SetModalResult(2);
  });
  Show();
  SetModalFormHandler(Name, nullptr);
  return saved;
}

bool ExportDialog(TKytSkinContainer* Skin, const std::string& Look) {
  std::vector<std::unique_ptr<ViewData>> views;
  for (int type : {1, 2, 0}) {
    views.push_back(std::make_unique<ViewData>());
    views.back()->ViewType = type;
    views.back()->Layers = std::make_unique<TLayerList>(10, 10);
  }
  TExportImgDlg dialog(nullptr);
  dialog.SetSkinContainer(Skin);
  dialog.ImgTypeCmb->SetItemIndex(5);
  return Shoot(
      u"ExportImgDlg", "export-" + Look,
      [](TCustomForm* Form) { static_cast<TExportImgDlg*>(Form)->ViewList->Items()->ToggleChecked(1); },
      [&] { dialog.Execute(views, u"Party", 0); });
}

// The shipped textures, the second one selected once all are in.
bool TextureDialog(TKytSkinContainer* Skin, const std::string& Look) {
  TSelectTextureDlg dialog(nullptr);
  dialog.SetSkinContainer(Skin);
  return Shoot(
      u"SelectTextureDlg", "texture-" + Look,
      [&](TCustomForm*) {
        dialog.LoadThread()->WaitFor();
        if (dialog.TexturesView->Items()->Count() > 1)
          dialog.TexturesView->SetSelected(dialog.TexturesView->Items()->GetItem(1));
      },
      [&] { dialog.Execute(); });
}

}  // namespace

bool Dialogs() {
  CoInitialize(nullptr);
  ReadProgramSettings();
  Layers::CreatePainters();
  TKytSkinContainer skin(nullptr);
  skin.SetPath(ResourceFile(u"skins/Default/Default", u"skn"));
  bool saved = true;
  for (const auto& [container, look] : {std::pair<TKytSkinContainer*, std::string>{&skin, "skinned"}, {nullptr, "plain"}})
    saved &= ExportDialog(container, look) && TextureDialog(container, look);
  Layers::DestroyPainters();
  ShutdownGeneral();
  return saved;
}
