// faltisshot print: the print dialog with a cover and two disc labels, the cover's page with the
// cover selected and the stock page of the labels; then it prints them to the file printer, into
// $ZORB_PRINT_DIR when that is set (a folder of the run otherwise).

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersShapes.h"
#include "faltis/Mainform.h"
#include "faltis/Printcovdlg.h"
#include "faltis/Undoredo.h"
#include "kyt/KytCoverProgram.h"
#include "kyt/Kytchecklistbox.h"
#include "kyt/Kytskincontainer.h"
#include "kyt/Kyttabset.h"
#include "platform/com/Apartment.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "tools/faltisshot/Shots.h"

namespace {

// A view of the product: a filled background and a shape, under the product's mask.
std::unique_ptr<ViewData> DesignView(int Product, int Type, std::uint32_t Back, std::uint32_t Shape) {
  auto view = std::make_unique<ViewData>();
  view->ViewType = Type;
  int width = 0, height = 0;
  GetViewSize(Product, Type, width, height);
  view->Layers = std::make_unique<TLayerList>(width, height);
  auto add = [&](std::unique_ptr<TRectBoundableContent> content, double inset, std::uint32_t color) {
    content->Left = inset;
    content->Top = inset;
    content->Right = width - inset;
    content->Bottom = height - inset;
    content->SetPenColor(0x202020);
    content->SetPenWidth(2);
    content->SetBrushPriColor(color);
    content->SetBrushPriAlpha(255);
    TLayer* layer = new TLayer;
    layer->SetContent(std::move(content));
    view->Layers->Add(layer);
    layer->Release();
  };
  add(std::make_unique<TRectContent>(), -1, Back);
  add(std::make_unique<TEllipseContent>(false), width / 5.0, Shape);
  if (TLayersMask* mask = CreateProductMask(Product, Type)) {
    mask->SetColor(0x404040);
    mask->SetAlpha(255);
    view->Layers->SetMask(mask);
    view->Layers->SetMaskEnabled(true);
    mask->Release();
  }
  return view;
}

}  // namespace

bool PrintDialog() {
  // The preview: the image view library registered in this run's registry, as an installer does.
  if (std::system((std::string(ZORB_REGSVR) + " " + ZORB_LUCERN2 + " >/dev/null 2>&1").c_str()) != 0) return false;
  CoInitialize(nullptr);
  ReadProgramSettings();
  SetKytCoverProgram(true);
  Layers::CreatePainters();
  const bool keepPrints = std::getenv("ZORB_PRINT_DIR") != nullptr;
  if (!keepPrints) setenv("ZORB_PRINT_DIR", (scratch / "prints").c_str(), 1);  // the file printer "PDF"
  std::filesystem::create_directories(std::getenv("ZORB_PRINT_DIR"));
  TKytSkinContainer skin(nullptr);
  skin.SetPath(ResourceFile(u"skins/Default/Default", u"skn"));
  constexpr int product = 8;  // a double DVD case: two labels and a cover
  std::vector<std::unique_ptr<ViewData>> views;
  views.push_back(DesignView(product, 0, 0x40A0F0, 0x8040C0));
  views.push_back(DesignView(product, 0, 0x60C060, 0xF0F0F0));
  views.push_back(DesignView(product, 1, 0xC08040, 0x40C0F0));
  PrintCoverDlg = new TPrintCoverDlg(nullptr);
  PrintCoverDlg->SetSkinContainer(&skin);
  bool saved = false;
  SetModalFormHandler(u"PrintCoverDlg", [&](TCustomForm*) {
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    PrintCoverDlg->ViewList->SetItemIndex(2);  // the cover, selected
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    saved = Save(PrintCoverDlg, "print-cover");
    PrintCoverDlg->Pages->SetTabIndex(1);
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    saved = Save(PrintCoverDlg, "print-labels") && saved;
    PrintCoverDlg->PrintBtnClick(nullptr);
  });
  const bool printed = PrintCoverDlg->Execute(product, views.data(), int(views.size()));
  SetModalFormHandler(u"PrintCoverDlg", nullptr);
  if (!printed) std::fprintf(stderr, "faltisshot: printing failed\n");
  delete PrintCoverDlg;
  PrintCoverDlg = nullptr;
  views.clear();
  Layers::DestroyPainters();
  ShutdownGeneral();
  if (!keepPrints) unsetenv("ZORB_PRINT_DIR");
  return saved && printed;
}

