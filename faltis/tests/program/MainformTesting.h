#pragma once
// The main window made as the program makes it, on a recording image view, and the ways tests
// read what the canvas was told.

#include <gtest/gtest.h>

#include <fstream>

#include "faltis/Aboutform.h"
#include "faltis/Brusheditfrm.h"
#include "faltis/Exportimagedlg.h"
#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Mainform.h"
#include "faltis/Presetnamefrm.h"
#include "faltis/Printcovdlg.h"
#include "faltis/Program.h"
#include "faltis/Selproductdialog.h"
#include "faltis/Seltexdlg.h"
#include "faltis/Textfeatures.h"
#include "faltis/Zorblanguage.h"
#include "faltis/tests/program/FaltisTesting.h"
#include "faltis/tests/program/LanguageTesting.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kyttabset.h"
#include "platform/com/Apartment.h"
#include "platform/engines/lucern3/testing/FakeLucern2.h"
#include "platform/win/tests/BuildFolders.h"
#include "shared/Zorbregistry.h"

using lucern3test::CFakeLucern2;
using lucern3test::LucernCall;

class MainformTest : public FaltisTest {
 protected:
  void SetUp() override {
    FaltisTest::SetUp();
    CoInitialize(nullptr);
    ReadProgramSettings();
    Layers::CreatePainters();
    MainFrm = new TMainFrm(nullptr);
    SelProductDlg = new TSelProductDlg(nullptr);
    frmAbout = new TfrmAbout(nullptr);
    PresetNameDlg = new TPresetNameDlg(nullptr);
  }
  void TearDown() override {
    DeleteForms();
    Layers::DestroyPainters();
    ShutdownGeneral();
    FaltisTest::TearDown();
  }
  // The forms made again as the program makes them, after the test set the registry up.
  void CreateAsTheProgramDoes() {
    DeleteForms();
    CreateFaltisForms();
  }
  void DeleteForms() {
    // The command dialogs of CreateFaltisDialogs, skinned by the main window's container.
    TMainFrm::PrintCover = nullptr;
    TMainFrm::ExportImages = nullptr;
    delete PrintCoverDlg;
    PrintCoverDlg = nullptr;
    delete BrushEditDlg;
    BrushEditDlg = nullptr;
    delete AdvTextDlg;
    AdvTextDlg = nullptr;
    delete SelectTextureDlg;
    SelectTextureDlg = nullptr;
    delete ExportImgDlg;
    ExportImgDlg = nullptr;
    delete PresetNameDlg;
    PresetNameDlg = nullptr;
    delete frmAbout;
    frmAbout = nullptr;
    delete SelProductDlg;
    SelProductDlg = nullptr;
    delete MainFrm;
    MainFrm = nullptr;
  }
  // A language file at index 1 in ProgramFolder, chosen in the registry.
  static void WriteLanguage(const std::vector<LanguageForm>& forms) {
    ASSERT_TRUE(SaveTestLanguage(ProgramFolder + u"/Language.xml", forms));
    ZorbRegistry(HKEY_CURRENT_USER, ProgramKey).WriteInteger(u"CurLang", 1);
  }
  // Help topics open the pages of the shipped help.
  static void UseShippedHelp() {
    ZorbRegistry help(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quenta\\");
    help.WriteInteger(u"HelpType", 1);
    help.WriteString(u"HelpPath", Utf8ToString(ZorbSourceFolder() + "/resources/help"));
  }
  // The one page the opener was started with.
  std::string OpenedPage() const {
    const auto opened = Opened(1);
    return opened.size() == 1 && opened[0].size() == 1 ? opened[0][0] : std::string();
  }
  // The first show with these arguments.
  void Start(std::vector<String> arguments) {
    MainFrm->Arguments = std::move(arguments);
    MainFrm->Show();
  }
  std::vector<String> Tabs() const {
    std::vector<String> tabs;
    for (int i = 0; i < MainFrm->ViewTabs->Tabs()->Count(); ++i) tabs.push_back(MainFrm->ViewTabs->Tabs()->Strings(i));
    return tabs;
  }
  String Write(const std::string& name, const String& text) {
    std::ofstream(folder_.Native(name)) << StringToUtf8(text);
    return folder_ / name;
  }
  // The recording image view behind a canvas control.
  static CFakeLucern2* Fake(TLucern3* view) { return static_cast<CFakeLucern2*>(view->DefaultInterface()); }
  // The value last put into a property of the view.
  static double LastPut(TLucern3* view, DISPID id) {
    const std::vector<LucernCall> calls = Fake(view)->Of(id);
    if (calls.empty() || calls.back().arguments.empty()) return -12345;
    Variant number;
    VariantChangeType(&number, &calls.back().arguments[0], 0, VT_R8);
    return number.dblVal;
  }
  // The picture the view was last given, as the view recorded it.
  static SAFEARRAY* Shown(TLucern3* view) {
    const std::vector<LucernCall>& calls = Fake(view)->calls;
    for (auto call = calls.rbegin(); call != calls.rend(); ++call)
      if (call->id == DISPID_SetImage) return call->arguments.at(0).parray;
    return nullptr;
  }

  lucern3test::FakeLucern2Class lucern_;
};

// The B, G, R bytes of a pixel of a (4, w, h) array, y from the top.
inline COLORREF PixelOf(SAFEARRAY* image, int x, int y) {
  const int width = int(image->rgsabound[1].cElements), height = int(image->rgsabound[0].cElements);
  const BYTE* p = static_cast<const BYTE*>(image->pvData) + 4 * (std::size_t(height - 1 - y) * width + x);
  return RGB(p[2], p[1], p[0]);
}
