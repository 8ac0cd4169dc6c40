// The update dialog: plain with a short message, skinned with a long one.

#include "faltis/General.h"
#include "faltis/Update.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "shared/Zorbregistry.h"
#include "tools/faltisshot/Shots.h"

namespace {

// Shows the update dialog with Message and returns whether its picture was written; false also if
// the dialog never came up. The handler is registered first and sets a modal result so that the
// dialog closes by itself.
bool ShowAndSave(const std::string& Name, const String& Message) {
  bool saved = false;
  SetModalFormHandler(u"frmUpdate", [&](TCustomForm* Form) {
    Application->ProcessMessages();
    saved = Save(Form, Name);
    Form->SetModalResult(7);
  });
  ShowUpdateDialog(u"ZorbFaltis", {ProgramKey, ProgramKey, Message, u"https://quenta.example/faltis/download"});
  SetModalFormHandler(u"frmUpdate", nullptr);
  return saved;
}

}  // namespace

bool UpdateDialog() {
  ZorbRegistry user(HKEY_CURRENT_USER, ProgramKey);
  // The skin is not an argument of ShowAndSave but a registry value, so it is removed before the
  // plain picture and written before the skinned one.
  user.DeleteValue(u"SkinPath");
  bool saved = ShowAndSave("update-plain", u"Zorb Faltis 1.3.2.0 is available.");
  user.WriteString(u"SkinPath", ResourceFile(u"skins/Default/Default", u"skn"));
  user.WriteInteger(u"RemaindIndex", 2);
  saved &= ShowAndSave("update-skinned-long",
                       u"Zorb Faltis 1.3.2.0 is available.\n\nWhat is new:\n- labels print at the right place on "
                       u"every paper stock\n- the text effects dialog keeps its colours\n- faster export of large "
                       u"covers\n\nDetails: https://quenta.example/faltis/news");
  // Both values are removed again so that later subcommands, which share this run's registry, do
  // not find them.
  user.DeleteValue(u"SkinPath");
  user.DeleteValue(u"RemaindIndex");
  return saved;
}
