// faltisshot dialogs: each dialog of the cover program once it is shown, with the default skin
// and without one.

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "faltis/Brusheditfrm.h"
#include "faltis/Exportimagedlg.h"
#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Seltexdlg.h"
#include "faltis/Textfeatures.h"
#include "faltis/Undoredo.h"
#include "kyt/Kytchecklistbox.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytcheckbox.h"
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

// A 40-point text with a blurred shadow, on the hatched background; then a text around, whose
// dialog has no rotation row.
bool TextDialog(TKytSkinContainer* Skin, const std::string& Look) {
  TAdvTextDlg dialog(nullptr);
  dialog.SetSkinContainer(Skin);
  TTextContent text;
  text.SetFontSize(40);
  text.SetShadowEnabled(true);
  text.SetShadowX(8);
  text.SetShadowY(6);
  text.SetShadowBlur(3);
  text.SetShadowColor(0x602020);
  text.SetRotation(-12);
  dialog.SetTextContent(&text);
  dialog.ShowBgCb->SetChecked(true);
  dialog.Render();
  bool saved = Shoot(u"AdvTextDlg", "text-effects-" + Look, nullptr, [&] { dialog.Execute(); });
  TTextAroundContent around;
  dialog.SetRotationVisible(false);
  dialog.ShowBgCb->SetChecked(false);
  dialog.SetTextContent(&around);
  saved &= Shoot(u"AdvTextDlg", "text-effects-around-" + Look, nullptr, [&] { dialog.Execute(); });
  return saved;
}

// A hatch brush, then a cylinder gradient of the same two colours.
bool BrushDialog(TKytSkinContainer* Skin, const std::string& Look) {
  TBrushEditDlg dialog(nullptr);
  dialog.SetSkinContainer(Skin);
  TLayerBrush brush;
  brush.style = 3;
  brush.pri_color = 0x2040C0;
  brush.sec_color = 0xF0E0A0;
  brush.sec_alpha = 180;
  brush.gradient_type = 7;
  brush.hatch_number = 12;
  dialog.SetBrush(brush);
  bool saved = Shoot(u"BrushEditDlg", "brush-hatch-" + Look, nullptr, [&] { dialog.Execute(); });
  brush.style = 1;
  dialog.SetBrush(brush);
  saved &= Shoot(u"BrushEditDlg", "brush-gradient-" + Look, nullptr, [&] { dialog.Execute(); });
  return saved;
}

}  // namespace

bool Dialogs() {
  // The previews: the image view library registered in this run's registry, as an installer does.
  if (std::system((std::string(ZORB_REGSVR) + " " + ZORB_LUCERN2 + " >/dev/null 2>&1").c_str()) != 0) return false;
  CoInitialize(nullptr);
  ReadProgramSettings();
  Layers::CreatePainters();
  TKytSkinContainer skin(nullptr);
  skin.SetPath(ResourceFile(u"skins/Default/Default", u"skn"));
  bool saved = true;
  for (const auto& [container, look] : {std::pair<TKytSkinContainer*, std::string>{&skin, "skinned"}, {nullptr, "plain"}})
    saved &= ExportDialog(container, look) && TextureDialog(container, look) && TextDialog(container, look) &&
             BrushDialog(container, look);
  Layers::DestroyPainters();
  ShutdownGeneral();
  return saved;
}
