// A new user's session with the cover program, through its menus and dialogs: the program's
// forms and dialogs made as it makes them, on its folder with the shipped files beside it (the
// templates, text presets, paper stocks and language), printing to the file printer.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QtGui/QImage>
#include <filesystem>

#include "faltis/LayersRasterContent.h"
#include "faltis/LayersTextContents.h"
#include "faltis/tests/program/MainformDrawing.h"
#include "faltis/tests/program/MessageBoxTesting.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytlistview.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/tests/PdfPages.h"
#include "shared/Zorbregistry.h"

namespace {

namespace fs = std::filesystem;

class EndToEnd : public MainformToolsTest {
 protected:
  void SetUp() override {
    MainformToolsTest::SetUp();
    programFolder_ = ProgramFolder;
    ProgramFolder = Utf8ToString(ZORB_FALTIS_PROGRAM_DIR);
    fs::create_directories(folder_.Native("prints"));
    setenv("ZORB_PRINT_DIR", folder_.Native("prints").c_str(), 1);
    CreateAsTheProgramDoes();
    CreateFaltisDialogs();
    Start({});
  }
  void TearDown() override {
    for (const char16_t* form : {u"SelProductDlg", u"AdvTextDlg", u"BrushEditDlg", u"PrintCoverDlg", u"ExportImgDlg"})
      SetModalFormHandler(form, nullptr);
    unsetenv("ZORB_PRINT_DIR");
    MainformToolsTest::TearDown();
    ProgramFolder = programFolder_;
  }
  // The item of the menu with this caption, clicked.
  static void Choose(TMenuItem* Menu, const String& Caption) {
    for (int i = 0; i < Menu->Count(); ++i)
      if (Menu->Items(i)->Caption() == Caption) return Menu->Items(i)->Click();
    FAIL() << "no item " << StringToUtf8(Caption);
  }
  static void ClickRow(TKytListView* List, int Index) {
    const TRect r = List->GetItemRect(Index);
    InjectClick(List, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // Per view, its layers' names.
  static std::vector<std::vector<String>> Design() {
    std::vector<std::vector<String>> design;
    for (const auto& view : MainFrm->Views) {
      design.emplace_back();
      for (int i = 0; i < view->Layers->GetCount(); ++i) design.back().push_back(view->Layers->GetByIndex(i)->GetName());
    }
    return design;
  }

  String programFolder_;
  MessageBoxAnswers boxes_;
};

TEST_F(EndToEnd, ATemplateEditedSavedReopenedPrintedAndExported) {
  // File, New: the chooser opens on the single CD case; Next shows its template.
  SetModalFormHandler(u"SelProductDlg", [](TCustomForm*) {
    InjectClick(SelProductDlg->NextPrevBtn, 10, 10);
    ASSERT_GE(SelProductDlg->Templates->Items()->Count(), 1);
    EXPECT_EQ(SelProductDlg->Templates->Items()->GetItem(0)->Caption(), u"Summer CD");
    ClickRow(SelProductDlg->Templates, 0);
    InjectClick(SelProductDlg->OKBtn, 10, 10);
  });
  Choose(MainFrm->File1, u"New");
  EXPECT_EQ(MainFrm->ProductId, 0);
  const std::vector<std::vector<String>> shipped = Design();
  ASSERT_EQ(shipped.size(), 3u);
  EXPECT_GT(shipped[0].size(), 1u);

  // A text with the first text preset, then its advanced settings accepted.
  Draw(u"Text");
  PressAndRelease(160, 30);
  const String text = Top()->GetName();
  ASSERT_NE(dynamic_cast<TTextContent*>(Top()->GetContent()), nullptr);
  ASSERT_GT(MainFrm->TxtPresets->GetItems()->Count(), 1);
  MainFrm->TxtPresets->SetItemIndex(1);
  SetModalFormHandler(u"AdvTextDlg", [](TCustomForm*) { InjectClick(AdvTextDlg->OKBtn, 10, 10); });
  InjectClick(MainFrm->TextAdvBtn, 10, 10);
  EXPECT_EQ(UndoCaptions().front(), u"Text properies changed (" + text + u")");
  EXPECT_EQ(UndoCaptions().at(1), u"Text preset applied (" + text + u")");

  // A rectangle filled with a gradient through Fill, Gradient.
  Draw(u"Rectangle");
  PressAndRelease(60, 60);
  SetModalFormHandler(u"BrushEditDlg", [](TCustomForm*) { InjectClick(BrushEditDlg->OKBtn, 10, 10); });
  Choose(MainFrm->Fill1, u"Gradient");
  auto* rect = dynamic_cast<TVectorLayerContent*>(Top()->GetContent());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->Brush().style, 1);

  // A picture layer: the picture is asked for when the frame is drawn.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  const std::string picturePath = folder_.Native("picture.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(picturePath)));
  Draw(u"Image");
  Press(30, 30);
  DragRectangle(30, 30, 90, 80);
  QueueDialogAnswer({1, {Utf8ToString(picturePath)}});
  Release(90, 80);
  auto* image = dynamic_cast<TRasterLayerContent*>(Top()->GetContent());
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->GetStorage(), nullptr);

  // Save As, a new empty project, then File, Reopen: the same design again.
  const std::vector<std::vector<String>> edited = Design();
  EXPECT_EQ(edited[0].size(), shipped[0].size() + 3);
  const String saved = folder_ / "x.cov";
  QueueDialogAnswer({1, {saved}, 1});
  Choose(MainFrm->File1, u"Save As...");
  ASSERT_TRUE(fs::exists(StringToUtf8(saved)));
  SetModalFormHandler(u"SelProductDlg", [](TCustomForm*) { InjectClick(SelProductDlg->OKBtn, 10, 10); });
  Choose(MainFrm->File1, u"New");
  EXPECT_NE(Design(), edited);
  ASSERT_GE(MainFrm->Reopen1->Count(), 1);
  EXPECT_EQ(MainFrm->Reopen1->Items(0)->Caption(), saved);
  MainFrm->Reopen1->Items(0)->Click();
  EXPECT_EQ(Design(), edited);
  EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"x.cov\"");

  // File, Print on the file printer: a PDF.
  SetModalFormHandler(u"PrintCoverDlg", [](TCustomForm*) {
    TStrings* printers = PrintCoverDlg->PrinterList->GetItems();
    PrintCoverDlg->PrinterList->SetItemIndex(printers->IndexOf(u"PDF"));
    InjectClick(PrintCoverDlg->PrintBtn, 10, 10);
  });
  Choose(MainFrm->File1, u"Print");
  const std::vector<fs::path> pdfs = pdftest::Pdfs(folder_.Native("prints"));
  ASSERT_FALSE(pdfs.empty());
  EXPECT_NE(pdftest::PdfInfo(pdfs[0]).find("Title:           Zorb Faltis"), std::string::npos);

  // File, Export to image as PNG: a picture of each view at its size.
  const fs::path exported = folder_.Native("exported");
  fs::create_directories(exported);
  ZorbRegistry(HKEY_CURRENT_USER, ProgramKey).WriteString(u"DefExportFolder", Utf8ToString(exported.string()));
  SetModalFormHandler(u"ExportImgDlg", [](TCustomForm*) {
    ExportImgDlg->ImgTypeCmb->SetItemIndex(ExportImgDlg->ImgTypeCmb->GetItems()->IndexOf(u".png (Portable Network Graphics)"));
    InjectClick(ExportImgDlg->ExportBtn, 10, 10);
  });
  Choose(MainFrm->File1, u"Export to image");
  const char* names[] = {"x_Disk.png", "x_Front.png", "x_Back.png"};
  for (std::size_t i = 0; i < MainFrm->Views.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const QImage written(QString::fromStdString((exported / names[i]).string()));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.width(), MainFrm->Views[i]->Layers->GetWidth());
    EXPECT_EQ(written.height(), MainFrm->Views[i]->Layers->GetHeight());
  }
  EXPECT_TRUE(boxes_.Take().empty());
}

}  // namespace
