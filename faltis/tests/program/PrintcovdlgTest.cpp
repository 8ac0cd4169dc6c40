// The print dialog's pages: where views go on plain sheets and on stock sheets, the tabs, the
// view list's check boxes, dragging and the position spins, the stock file's errors, a machine
// without printers and the dialog in another language.

#include "BuildPaths.h"
#include "faltis/tests/program/PrintcovdlgTesting.h"

#include "faltis/Selproductdialog.h"
#include "faltis/Zorbglossa.h"
#include "faltis/tests/program/LanguageTesting.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytfloatspin.h"
#include "kyt/Kytlabel.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbregistry.h"

namespace {

using PrintDialog = PrintDialogTest;

TEST_F(PrintDialog, PlainViewsOnTheDefaultSheet) {
  struct Placed {
    int page;
    float left, top, width, height;
    bool rotated;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> sizes;
    std::vector<Placed> placed;
  };
  // Sheet 211 x 297: 191 x 277 inside the margins, views centred across it.
  const Case cases[] = {
      {"a wide cover lies turned at the top", {{273, 183}}, {{0, 105.5f - 91.5f, 10, 183, 273, true}}},
      {"two views stack 10 mm apart",
       {{120, 120}, {150, 116}},
       {{0, 105.5f - 60, 10, 120, 120, false}, {0, 105.5f - 75, 140, 150, 116, false}}},
      {"a view too large either way is still placed", {{300, 300}}, {{0, 105.5f - 150, 10, 300, 300, true}}},
      // There its long side goes along the sheet's.
      {"what does not fit below goes onto a new page",
       {{150, 116}, {150, 116}, {150, 116}},
       {{0, 30.5f, 10, 150, 116, false}, {0, 30.5f, 136, 150, 116, false}, {1, 47.5f, 10, 116, 150, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    views_.clear();
    for (const auto& [width, height] : c.sizes) AddView(1, width, height);
    Run([&](TPrintCoverDlg& dialog) {
      ASSERT_EQ(dialog.ViewInfos().size(), c.placed.size());
      for (size_t i = 0; i < c.placed.size(); ++i) {
        const TViewInfo& info = *dialog.ViewInfos()[i];
        const Placed& want = c.placed[i];
        EXPECT_EQ(info.page, want.page) << i;
        // The views are whole pixels at the design resolution: within half a millimetre.
        EXPECT_NEAR(info.left, want.left, 0.5) << i;
        EXPECT_NEAR(info.top, want.top, 0.5) << i;
        EXPECT_NEAR(info.width, want.width, 0.5) << i;
        EXPECT_NEAR(info.height, want.height, 0.5) << i;
        EXPECT_EQ(info.rotated, want.rotated) << i;
      }
      const TPageInfo& first = *dialog.PageInfos()[0];
      EXPECT_FLOAT_EQ(first.width, 211);
      EXPECT_FALSE(first.isStock);
      EXPECT_EQ(first.layers->GetWidth(), 249);
      EXPECT_EQ(first.layers->GetHeight(), 350);
      EXPECT_EQ(Tabs(dialog).front(), u"Page 0");
    });
  }
}

TEST_F(PrintDialog, DiscLabelsGoOntoTheStockPositions) {
  UseStocks(kTestStocks);
  product_ = 3;  // a case for six discs
  for (int i = 0; i < 3; ++i) AddView(0, 120, 120);
  Run([&](TPrintCoverDlg& dialog) {
    ASSERT_EQ(dialog.StockIndex(), 0);
    // No plain view: page 0 is the first stock sheet; the third label goes onto a second.
    EXPECT_EQ(Tabs(dialog), (std::vector<String>{u"Page 0", u"Page 1"}));
    ASSERT_EQ(dialog.PageInfos().size(), 2u);
    for (const auto& page : dialog.PageInfos()) {
      EXPECT_TRUE(page->isStock);
      EXPECT_FLOAT_EQ(page->width, 200);
      EXPECT_FLOAT_EQ(page->height, 290);
      EXPECT_EQ(page->layers->GetWidth(), 236);
    }
    const float half = dialog.ViewInfos()[0]->width / 2;
    const int pages[] = {0, 0, 1};
    const float tops[] = {21.5f, 158.5f, 21.5f};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(dialog.ViewInfos()[i]->page, pages[i]);
      EXPECT_FLOAT_EQ(dialog.ViewInfos()[i]->left, 46.5f + 58.5f - half);
      EXPECT_FLOAT_EQ(dialog.ViewInfos()[i]->top, tops[i] + 58.5f - half);
    }
    // The tray: one label a sheet of its own size.
    dialog.StockList->SetItemIndex(1);
    EXPECT_EQ(dialog.PageInfos().size(), 3u);
    EXPECT_FLOAT_EQ(dialog.PageInfos()[2]->width, 120);
    EXPECT_EQ(dialog.ViewInfos()[2]->page, 2);
    // A stock without places takes no label.
    dialog.StockList->SetItemIndex(2);
    for (const auto& info : dialog.ViewInfos()) EXPECT_EQ(info->page, -1);
  });
}

TEST_F(PrintDialog, WithAPlainViewTheLabelOpensANewPage) {
  UseStocks(kTestStocks);
  AddView(0, 120, 120);
  AddView(1, 150, 116);
  Run([&](TPrintCoverDlg& dialog) {
    ASSERT_EQ(dialog.PageInfos().size(), 2u);
    EXPECT_FALSE(dialog.PageInfos()[0]->isStock);
    EXPECT_TRUE(dialog.PageInfos()[1]->isStock);
    EXPECT_EQ(dialog.ViewInfos()[0]->page, 1);
    EXPECT_EQ(dialog.ViewInfos()[1]->page, 0);
    // The list names the views, the disc labels numbered.
    EXPECT_EQ(dialog.ViewList->Items()->Strings(0), u"Disk 1");
    EXPECT_EQ(dialog.ViewList->Items()->Count(), 2);
  });
}

TEST_F(PrintDialog, UncheckingAViewTakesItOffCheckingItSelectsIt) {
  UseStocks(kTestStocks);
  AddView(0, 120, 120);
  AddView(1, 150, 116);
  Run([&](TPrintCoverDlg& dialog) {
    dialog.ViewList->Items()->ToggleChecked(1);
    EXPECT_FALSE(dialog.ViewInfos()[1]->print);
    EXPECT_EQ(dialog.ViewInfos()[1]->page, -1);
    EXPECT_EQ(dialog.ViewInfos()[0]->page, 0);  // the label alone: page 0 is the stock sheet
    EXPECT_EQ(dialog.PageInfos().size(), 1u);
    EXPECT_EQ(dialog.ViewList->ItemIndex(), -1);
    EXPECT_FALSE(dialog.LeftPos->Enabled());
    dialog.ViewList->Items()->ToggleChecked(1);
    EXPECT_EQ(dialog.ViewInfos()[1]->page, 0);
    EXPECT_EQ(dialog.SelectedIndex(), 1);
    EXPECT_EQ(dialog.ViewList->ItemIndex(), 1);
    EXPECT_EQ(dialog.ViewInfos()[1]->Picture()->Alpha, 255);
    EXPECT_TRUE(dialog.LeftPos->Enabled());
    // Selecting the label in the list shows its page.
    dialog.ViewList->SetItemIndex(0);
    EXPECT_EQ(dialog.Pages->TabIndex(), 1);
    EXPECT_EQ(dialog.SelectedIndex(), 0);
    EXPECT_EQ(dialog.ViewInfos()[1]->Picture()->Alpha, 208);
  });
}

TEST_F(PrintDialog, DraggingAndTheSpinsMoveTheSelectedView) {
  AddView(1, 150, 116);
  Run([&](TPrintCoverDlg& dialog) {
    const TViewInfo& info = *dialog.ViewInfos()[0];
    const float left = info.left, top = info.top;
    const TRasterLayerContent* picture = info.Picture();
    const double x = (picture->Left + picture->Right) / 2, y = (picture->Top + picture->Bottom) / 2;
    Mouse(dialog, DISPID_MouseDown, x, y);
    EXPECT_EQ(dialog.SelectedIndex(), 0);
    EXPECT_EQ(dialog.ViewList->ItemIndex(), 0);
    Mouse(dialog, DISPID_MouseMove, x + 30, y + 15);
    Mouse(dialog, DISPID_MouseUp, x + 30, y + 15);
    Mouse(dialog, DISPID_MouseMove, x + 90, y + 90);  // released: no more moving
    // 30 preview pixels are an inch.
    EXPECT_NEAR(info.left, left + 25.4, 0.001);
    EXPECT_NEAR(info.top, top + 12.7, 0.001);
    EXPECT_NEAR(picture->Left, double(MmToPixels(info.left, PreviewDpi)), 1e-6);
    EXPECT_DOUBLE_EQ(dialog.LeftPos->GetValue(), int(info.left * 100) * 0.01);
    EXPECT_DOUBLE_EQ(dialog.TopPos->GetValue(), int(info.top * 100) * 0.01);
    // Typed positions move it back.
    dialog.LeftPos->SetValue(12.5);
    dialog.TopPos->SetValue(-3);
    EXPECT_FLOAT_EQ(info.left, 12.5f);
    EXPECT_FLOAT_EQ(info.top, -3);
    EXPECT_NEAR(picture->Top, double(MmToPixels(-3, PreviewDpi)), 1e-6);
    // A press beside every view selects none.
    Mouse(dialog, DISPID_MouseDown, 248, 349);
    EXPECT_EQ(dialog.SelectedIndex(), -1);
    EXPECT_FALSE(dialog.TopPos->Enabled());
    EXPECT_EQ(info.Picture()->Alpha, 208);
  });
}

TEST_F(PrintDialog, TheStockFilesFaultIsToldOnceAndDropsTheLabels) {
  AddView(0, 120, 120);
  struct Case {
    const char* text;
    size_t boxes;
  };
  const Case cases[] = {
      {"<zorb_stocks version=\"2\"/>", 1},
      {"<?xml version=\"1.0\"?><zorb_stocks version=\"1\"/>", 1},
      {"not xml", 1},
      // Valid, with stocks of the other disc size only: silent.
      {"<zorb_stocks version=\"1\"><stock disk_type=\"1\" name=\"a\" int_radius=\"1\" ext_radius=\"2\" "
       "paper_width=\"3\" paper_height=\"4\" is_device=\"0\"/></zorb_stocks>",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UseStocks(c.text);
    Run([&](TPrintCoverDlg& dialog) {
      EXPECT_EQ(dialog.StockList->GetItems()->Count(), 0);
      EXPECT_EQ(dialog.StockIndex(), -1);
      EXPECT_EQ(dialog.ViewInfos()[0]->page, -1);
    });
    const auto shown = boxes_.Take();
    ASSERT_EQ(shown.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(shown[0].text, u"The paper stock file is invalid. Disc labels cannot be placed.");
    }
  }
}

TEST_F(PrintDialog, WithoutPrintersItSaysSoAndDoesNotShow) {
  unsetenv("ZORB_PRINT_DIR");
  DWORD needed = 0, returned = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 1, nullptr, 0, &needed, &returned);
  if (needed != 0) GTEST_SKIP() << "this machine has printers";
  AddView(1, 150, 116);
  bool shown = false;
  EXPECT_FALSE(Run([&](TPrintCoverDlg&) { shown = true; }));
  EXPECT_FALSE(shown);
  const auto boxes = boxes_.Take();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"No printers found on your computer");
}

// The printer's settings belong to the printer shown, and the next showing shows it again; the
// sheet starts at 211 x 297 each time.
TEST_F(PrintDialog, ThePrintersSettingsOutliveAShowing) {
  AddView(1, 150, 116);
  Run([&](TPrintCoverDlg& dialog) {
    ASSERT_NE(dialog.DevMode(), nullptr);
    dialog.DevMode()->dmPaperWidth = 1480;
    PageWidthMm = 148;
  });
  Run([&](TPrintCoverDlg& dialog) {
    ASSERT_NE(dialog.DevMode(), nullptr);
    EXPECT_EQ(dialog.DevMode()->dmPaperWidth, 1480);
    EXPECT_FLOAT_EQ(PageWidthMm, 211);
  });
}

TEST_F(PrintDialog, F1OpensThePrintingTopic) {
  const std::string help = ZORB_SOURCE_DIR "/resources/help";
  ZorbRegistry quenta(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quenta\\");
  quenta.WriteString(u"HelpPath", Utf8ToString(help));
  quenta.WriteInteger(u"HelpType", 1);
  AddView(1, 150, 116);
  Run([&](TPrintCoverDlg& dialog) {
    dialog.ViewList->SetFocus();
    InjectKey(VK_F1);
  });
  const auto opened = Opened(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], std::vector<std::string>{help + "/Faltis/Working/Files/printing.htm"});
}

TEST_F(PrintDialog, TheMainWindowsPrintButtonOpensItOnTheOpenDesign) {
  SelProductDlg = new TSelProductDlg(nullptr);
  MainFrm = new TMainFrm(nullptr);
  MainFrm->Show();
  std::vector<String> listed;
  SetModalFormHandler(u"PrintCoverDlg", [&](TCustomForm*) {
    for (int i = 0; i < PrintCoverDlg->ViewList->Items()->Count(); ++i)
      listed.push_back(PrintCoverDlg->ViewList->Items()->Strings(i));
  });
  InjectClick(MainFrm->PrintBtn, 10, 10);
  SetModalFormHandler(u"PrintCoverDlg", nullptr);
  // A new design: the single CD case's label, front and back.
  EXPECT_EQ(listed, (std::vector<String>{u"Disk 1", u"Front", u"Back"}));
  delete MainFrm;
  MainFrm = nullptr;
  delete SelProductDlg;
  SelProductDlg = nullptr;
}

// Made while a language is chosen, the dialog shows its texts, its tabs and its message boxes in
// that language.
TEST_F(PrintDialog, ItComesUpInTheChosenLanguage) {
  const String path = folder_ / "Language.xml";
  ASSERT_TRUE(SaveTestLanguage(path, {{u"PrintCoverDlg",
                                       u"Cover drucken",
                                       {{u"PreviewLbl", u"Vorschau"},
                                        {u"PrintSetBtn", u"Druckereinstellungen"},
                                        {u"GenPage", u"Seite"},
                                        {u"GenMsgInvalidStockFile", u"Die Bogendatei ist ung\u00fcltig."}}}}));
  InitLanguage(path, 1, false);
  delete PrintCoverDlg;
  PrintCoverDlg = new TPrintCoverDlg(nullptr);
  FreeLanguage();
  EXPECT_EQ(PrintCoverDlg->Caption(), u"Cover drucken");
  EXPECT_EQ(PrintCoverDlg->PreviewLbl->Caption(), u"Vorschau");
  EXPECT_EQ(PrintCoverDlg->PrintSetBtn->Caption(), u"Druckereinstellungen");
  UseStocks("not xml");
  AddView(1, 150, 116);
  Run([&](TPrintCoverDlg& dialog) { EXPECT_EQ(Tabs(dialog), std::vector<String>{u"Seite 0"}); });
  const auto shown = boxes_.Take();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, u"Die Bogendatei ist ung\u00fcltig.");
}

}  // namespace
