// The "Text preset" box as a user runs it: the presets of the file with their previews, a preset
// chosen for a text layer as an undo step, "Custom" again after Undo, and F1.

#include <gtest/gtest.h>

#include <fstream>

#include "BuildPaths.h"
#include "faltis/LayersTextContents.h"
#include "faltis/tests/program/MainformDrawing.h"
#include "kyt/Kytcombobox.h"
#include "platform/vcl/ImgList.h"

namespace {

class MainformTextPresetsTest : public MainformToolsTest {
 protected:
  void SetUp() override {
    MainformToolsTest::SetUp();
    std::ofstream(folder_.Native("Presets.xml"))
        << "<zorb_text_presets>"
           "<preset name=\"Two&#10;lines\" fontName=\"DejaVu Sans Mono\" fontSize=\"40\" "
           "fontBold=\"-1\"/>"
           "<preset name=\"Shadowed\" fontName=\"Verdana\" fontSize=\"32\" shadowVisible=\"-1\" "
           "shadowBlur=\"8\""
           " shadowDistanceX=\"8\" shadowDistanceY=\"-4\"/>"
           "</zorb_text_presets>";
    MainFrm->LoadTextPresets(folder_ / "Presets.xml");
  }
  std::vector<String> Items() const {
    std::vector<String> items;
    for (int i = 0; i < MainFrm->TxtPresets->GetItems()->Count(); ++i)
      items.push_back(MainFrm->TxtPresets->GetItems()->Strings(i));
    return items;
  }
  // The box's change event runs as a pick from its list runs it.
  void Choose(int index) { MainFrm->TxtPresets->SetItemIndex(index); }
  TTextContent* NewText() {
    Draw(u"Text");
    PressAndRelease(160, 30);
    return dynamic_cast<TTextContent*>(Top()->GetContent());
  }
};

TEST_F(MainformTextPresetsTest, TheBoxListsCustomAndThePresetsOnOneLineEachWithAPreview) {
  EXPECT_EQ(Items(), (std::vector<String>{u"Custom", u"Two lines", u"Shadowed"}));
  EXPECT_EQ(MainFrm->TxtPresetsList->Count(), 3);
  EXPECT_EQ(MainFrm->TxtPresetsList->Width(), 157);
  EXPECT_EQ(MainFrm->TxtPresets->ItemIndex(), 0);
}

TEST_F(MainformTextPresetsTest, APreviewScalesTheFontToTwentyAndTheShadowWithIt) {
  TTextContent sample;
  MainFrm->PrepareTextPresetSample(sample, 1);
  EXPECT_EQ(sample.Text, u"Shadowed");
  EXPECT_EQ(sample.FontSize, 20.0);
  EXPECT_TRUE(sample.ShadowEnabled);
  // Offsets 8 and -4 and blur 8 at size 32, which the text takes as the standard size 28: each
  // scaled by 20 / 28, in both directions.
  EXPECT_NEAR(sample.ShadowX, 8 * 20.0 / 28, 1e-5);
  EXPECT_NEAR(sample.ShadowY, -4 * 20.0 / 28, 1e-5);
  EXPECT_EQ(sample.ShadowBlur, 8 * 20 / 28);
}

TEST_F(MainformTextPresetsTest, APresetRestylesTheTextLayerAsAStepThatUndoTakesBack) {
  TTextContent* text = NewText();
  ASSERT_NE(text, nullptr);
  const String font = text->FontName;
  const double size = text->FontSize;
  Choose(0);  // "Custom" changes nothing
  const std::vector<String> before = UndoCaptions();
  EXPECT_EQ(text->FontName, font);
  Choose(1);
  EXPECT_EQ(text->FontName, u"DejaVu Sans Mono");
  EXPECT_TRUE(text->Bold);
  std::vector<String> after = before;
  after.insert(after.begin(), u"Text preset applied (" + Top()->GetName() + u")");
  EXPECT_EQ(UndoCaptions(), after);
  MainFrm->UndoBtnClick(nullptr);
  text = dynamic_cast<TTextContent*>(Top()->GetContent());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->FontName, font);
  EXPECT_EQ(text->FontSize, size);
  EXPECT_FALSE(text->Bold);
  EXPECT_EQ(MainFrm->TxtPresets->ItemIndex(), 0);  // "Custom" again
}

TEST_F(MainformTextPresetsTest, APresetDoesNothingToALayerThatIsNoText) {
  Edit();
  const std::vector<String> before = UndoCaptions();
  Choose(2);
  EXPECT_EQ(UndoCaptions(), before);
  EXPECT_EQ(MainFrm->TxtPresets->ItemIndex(), 2);
}

TEST_F(MainformTextPresetsTest, F1OpensTheTopicOfTexts) {
  UseShippedHelp();
  TWMKey key{};
  key.Msg = CN_KEYDOWN;
  key.SetCharCode(VK_F1);
  MainFrm->TxtPresets->OnShortCut(MainFrm->TxtPresets, key);
  EXPECT_EQ(OpenedPage(), ZORB_SOURCE_DIR "/resources/help/Faltis/Working/Editing/text.htm");
}

}  // namespace
