// The templates shipped in faltis/data/Templates: written by the program itself, one for a CD
// and one for a DVD product, each listed by the chooser with its 64 x 64 preview. Make them again
// from the source folder with
//   ZORB_FALTIS_TEMPLATES=faltis/data/Templates build/default/tests/zorb_faltis_tests
//   --gtest_filter=ShippedTemplates.*

#include <gtest/gtest.h>

#include <cstdlib>

#include "BuildPaths.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersTextContents.h"
#include "faltis/tests/program/MainformDrawing.h"
#include "kyt/Kytcolumns.h"
#include "platform/vcl/ImgList.h"

namespace {

using ShippedTemplates = MainformToolsTest;

TEST_F(ShippedTemplates, TheChooserListsACdAndADvdTemplateWithTheirPreviews) {
  if (const char* target = std::getenv("ZORB_FALTIS_TEMPLATES")) {
    const struct {
      int product;
      std::uint32_t back;
      const char16_t* title;
      const char* file;
    } made[] = {{0, 0x7A4A1E, u"Summer Mix", "/Summer CD.cov"},
                {9, 0x1E2A5A, u"Home Movies", "/Movie DVD.cov"}};
    for (const auto& m : made) {
      // A coloured back, a band and a title on the product's first view.
      ASSERT_TRUE(MainFrm->NewProjectFromTemplate(EmptyProjectText(m.product)));
      auto* background =
          dynamic_cast<TRectContent*>(MainFrm->CurrentLayers->GetByIndex(0)->GetContent());
      ASSERT_NE(background, nullptr);
      background->SetBrushPriColor(m.back);
      Draw(u"Rectangle");
      Press(10, 150);
      DragRectangle(10, 150, 110, 170);
      Release(110, 170);
      Draw(u"Text");
      PressAndRelease(30, 60);
      auto* text = dynamic_cast<TTextContent*>(Top()->GetContent());
      ASSERT_NE(text, nullptr);
      text->SetText(m.title);
      text->SetBrushPriColor(0xFFFFFF);
      ASSERT_TRUE(MainFrm->SaveProject(Utf8ToString(std::string(target) + m.file)));
    }
    GTEST_SKIP() << "written to " << target;
  }
  const String programFolder = ProgramFolder;
  ProgramFolder = Utf8ToString(ZORB_SOURCE_DIR "/faltis/data");
  setenv("ZORB_RESOURCE_DIR", ZORB_SOURCE_DIR "/resources", 1);
  std::unique_ptr<TSelProductDlg> chooser(new TSelProductDlg(nullptr));
  unsetenv("ZORB_RESOURCE_DIR");
  ProgramFolder = programFolder;
  ASSERT_NE(chooser->TemplateRows[0], nullptr);
  ASSERT_NE(chooser->TemplateRows[9], nullptr);
  EXPECT_EQ(chooser->TemplateRows[0]->GetItem(0)->Caption(), u"Summer CD");
  EXPECT_EQ(chooser->TemplateRows[9]->GetItem(0)->Caption(), u"Movie DVD");
  // Their previews follow the 16 product pictures, in the order of the file names.
  EXPECT_EQ(chooser->TemplateImages->Count(), 18);
  EXPECT_EQ(chooser->TemplateRows[9]->GetItem(0)->ImageIndex(), 16);
  EXPECT_EQ(chooser->TemplateRows[0]->GetItem(0)->ImageIndex(), 17);
}

}  // namespace
