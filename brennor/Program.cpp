#include "brennor/Program.h"

#include <exception>

#include "brennor/Common.h"
#include "brennor/Formabout.h"
#include "brennor/Manager.h"
#include "brennor/Run.h"
#include "kyt-media/SkinDataTypes.h"
#include "platform/com/Apartment.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/InstanceChannel.h"
#include "platform/win/Sync.h"

int RunZorbBrennor() {
  try {
    CoInitialize(nullptr);
    // Lives until the process ends; the cover program makes the same name.
    CreateMutexW(nullptr, FALSE, u"ZorbMEDIA");
    Application->Initialize();
    if (SignalInstanceChannel(ManagerInstanceChannel.c_str())) {
      Application->Terminate();
      return 0;
    }
    Application->SetTitle(u"Zorb Brennor");
    // Before the data module reads the skins: their sections of the added control types.
    RegisterKytMediaSkinDataTypes();
    frmRun = new TfrmRun(nullptr);
    frmRun->Show();
    Application->ProcessMessages();
    dmCommon = new TdmCommon(Application);
    Application->CreateForm(frmManager);
    Application->CreateForm(FormAbout);
    Application->Run();
  } catch (...) {
    delete frmRun;
    frmRun = nullptr;
    ShowMessage(u"Application is failed! Please repair.");
  }
  return 0;
}
