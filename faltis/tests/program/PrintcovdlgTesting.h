#pragma once
// The print dialog as the program makes it, on a recording preview, with views made by the test
// (each one coloured block of its size in millimetres), the program's message box answered, and
// a fresh folder for the file printer's PDFs.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/LayersRasterContent.h"
#include "faltis/LayersRectContents.h"
#include "faltis/Mainform.h"
#include "faltis/Printcovdlg.h"
#include "faltis/Undoredo.h"
#include "faltis/tests/program/FaltisTesting.h"
#include "faltis/tests/program/MessageBoxTesting.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kytchecklistbox.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kyttabset.h"
#include "platform/com/Apartment.h"
#include "platform/engines/lucern3/testing/FakeLucern2.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/ModalFormsTesting.h"

class PrintDialogTest : public FaltisTest {
 protected:
  void SetUp() override {
    FaltisTest::SetUp();
    CoInitialize(nullptr);
    ReadProgramSettings();
    programFolder_ = ProgramFolder;
    Layers::CreatePainters();
    std::filesystem::create_directories(Prints());
    setenv("ZORB_PRINT_DIR", Prints().c_str(), 1);
    PrintCoverDlg = new TPrintCoverDlg(nullptr);
  }
  void TearDown() override {
    SetModalFormHandler(u"PrintCoverDlg", nullptr);
    TakeShownDialogs();  // the settings dialogs a test answered are not the next test's
    delete PrintCoverDlg;
    PrintCoverDlg = nullptr;
    views_.clear();
    unsetenv("ZORB_PRINT_DIR");
    ProgramFolder = programFolder_;
    Layers::DestroyPainters();
    ShutdownGeneral();
    FaltisTest::TearDown();
  }
  std::filesystem::path Prints() const { return std::filesystem::path(folder_.Path()) / "prints"; }

  // A view of the type: a block of Color over the whole view, under the product's mask.
  void AddView(int Type, float WidthMm, float HeightMm, std::uint32_t Color = 0xCC6633) {
    auto view = std::make_unique<ViewData>();
    view->ViewType = Type;
    const int width = int(MmToPixels(WidthMm, Layers::DesignResolution));
    const int height = int(MmToPixels(HeightMm, Layers::DesignResolution));
    view->Layers = std::make_unique<TLayerList>(width, height);
    auto block = std::make_unique<TRectContent>();
    block->Left = -1;
    block->Top = -1;
    block->Right = width + 1;
    block->Bottom = height + 1;
    block->SetPenColor(Color);
    block->SetBrushPriColor(Color);
    block->SetBrushPriAlpha(255);
    TLayer* layer = new TLayer;
    layer->SetContent(std::move(block));
    view->Layers->Add(layer);
    layer->Release();
    if (TLayersMask* mask = CreateProductMask(product_, Type)) {
      mask->SetColor(0x404040);
      mask->SetAlpha(255);
      view->Layers->SetMask(mask);
      view->Layers->SetMaskEnabled(true);
      mask->Release();
    }
    views_.push_back(std::move(view));
  }
  // The stock file the dialog reads from now on.
  void UseStocks(const std::string& Text) {
    std::ofstream(folder_.Native(StringToUtf8(StockFileName))) << Text;
    ProgramFolder = Utf8ToString(folder_.Path());
  }
  // Execute, with Inside run once the dialog shows; the dialog then closes unless Inside did.
  bool Run(const std::function<void(TPrintCoverDlg&)>& Inside) {
    SetModalFormHandler(u"PrintCoverDlg", [&](TCustomForm*) { Inside(*PrintCoverDlg); });
    const bool printed = PrintCoverDlg->Execute(product_, views_.data(), int(views_.size()));
    SetModalFormHandler(u"PrintCoverDlg", nullptr);
    return printed;
  }
  static std::vector<String> Tabs(TPrintCoverDlg& Dialog) {
    std::vector<String> tabs;
    for (int i = 0; i < Dialog.Pages->Tabs()->Count(); ++i) tabs.push_back(Dialog.Pages->Tabs()->Strings(i));
    return tabs;
  }
  static lucern3test::CFakeLucern2* Fake(TPrintCoverDlg& Dialog) {
    return static_cast<lucern3test::CFakeLucern2*>(Dialog.Preview->DefaultInterface());
  }
  // A pointer event on the preview at picture pixels.
  static void Mouse(TPrintCoverDlg& Dialog, DISPID Event, double X, double Y) {
    Fake(Dialog)->Fire(Event, {Variant(LONG(1)), Variant(LONG(0)), Variant(X), Variant(Y)});
  }

  int product_ = 9;  // a DVD case: a disc label and a cover
  std::vector<std::unique_ptr<ViewData>> views_;
  String programFolder_;
  lucern3test::FakeLucern2Class lucern_;
  MessageBoxAnswers boxes_;
};

// Two labels of radius 58.5 on a sheet of 200 x 290 (not the printer's A4); a tray for one; a
// sheet without places.
inline const char* kTestStocks =
    "<zorb_stocks version=\"1\">"
    "<stock disk_type=\"0\" name=\"Two up\" int_radius=\"20.5\" ext_radius=\"58.5\" paper_width=\"200\" "
    "paper_height=\"290\" is_device=\"0\"><place><x>46.5</x><y>21.5</y></place>"
    "<place><x>46.5</x><y>158.5</y></place></stock>"
    "<stock disk_type=\"0\" name=\"Tray\" int_radius=\"7.5\" ext_radius=\"59\" paper_width=\"120\" "
    "paper_height=\"120\" is_device=\"1\"><place><x>1</x><y>1</y></place></stock>"
    "<stock disk_type=\"0\" name=\"Empty\" int_radius=\"7.5\" ext_radius=\"59\" paper_width=\"120\" "
    "paper_height=\"120\" is_device=\"0\"/>"
    "</zorb_stocks>";
