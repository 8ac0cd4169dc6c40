// The fill commands and the brush sample: what each changes, its undo caption, cancelled
// dialogs, and the ground the sample is drawn on.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "BuildPaths.h"
#include "faltis/Brusheditfrm.h"
#include "faltis/LayersRasterContent.h"
#include "faltis/LayersTextContents.h"
#include "faltis/Seltexdlg.h"
#include "faltis/Textfeatures.h"
#include "faltis/tests/program/MainformLayers.h"
#include "kyt/Kytmemo.h"
#include "platform/vcl/ModalFormsTesting.h"

namespace {

class MainformFillTest : public MainformLayersTest {
 protected:
  // The dialogs as the program makes them at start-up.
  void SetUp() override {
    MainformLayersTest::SetUp();
    BrushEditDlg = new TBrushEditDlg(nullptr);
    SelectTextureDlg = new TSelectTextureDlg(nullptr);
    AdvTextDlg = new TAdvTextDlg(nullptr);
  }
  void TearDown() override {
    for (const char16_t* name : {u"BrushEditDlg", u"SelectTextureDlg", u"AdvTextDlg"}) SetModalFormHandler(name, nullptr);
    delete BrushEditDlg;
    delete SelectTextureDlg;
    delete AdvTextDlg;
    BrushEditDlg = nullptr;
    SelectTextureDlg = nullptr;
    AdvTextDlg = nullptr;
    MainformLayersTest::TearDown();
  }
  // The brush dialog's next showing: accepted with this second colour, or cancelled.
  void AnswerBrush(bool accept, std::uint32_t secondColour = 0) {
    SetModalFormHandler(u"BrushEditDlg", [=](TCustomForm*) {
      if (accept) {
        TLayerBrush brush = BrushEditDlg->GetBrush();
        brush.sec_color = secondColour;
        BrushEditDlg->SetBrush(brush);
      }
      InjectClick(accept ? BrushEditDlg->OKBtn : BrushEditDlg->CancelBtn, 10, 10);
    });
  }
  void Pick(std::int32_t color) { QueueDialogAnswer({1, {}, 0, color}); }
  void Cancel() { QueueDialogAnswer({0, {}, 0, 0}); }
  void PressSample() {
    Fake(MainFrm->BrushSampleView)->Fire(DISPID_MouseDown, {Variant(LONG(1)), Variant(LONG(0)), 10.0, 10.0});
  }
  TRectContent* Current() { return static_cast<TRectContent*>(MainFrm->CurrentLayer->GetContent()); }
  // The colours of the sample's pixels.
  std::set<COLORREF> SampleColours() {
    std::set<COLORREF> colours;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) colours.insert(PixelOf(MainFrm->BrushSampleImage, x, y));
    return colours;
  }
};

TEST_F(MainformFillTest, EachAcceptedFillCommandOnAShapeIsOneStep) {
  MakeProject({u"R"});
  Select(0);
  Current()->SetBrushStyle(3);
  Select(0);
  Pick(0x0000FF);
  MainFrm->Solid1Click(nullptr);
  EXPECT_EQ(Current()->Brush().style, 0);
  EXPECT_EQ(Current()->Brush().pri_color, 0x0000FFu);
  EXPECT_EQ(UndoCaptions(), std::vector<String>{u"Fill style changed (R)"});
  // The sample mirrors the shape: a press on it picks the solid colour.
  Pick(0x00FF00);
  PressSample();
  EXPECT_EQ(Current()->Brush().pri_color, 0x00FF00u);
  EXPECT_EQ(UndoCaptions().front(), u"Brush color changed (R)");
  EXPECT_EQ(PixelOf(MainFrm->BrushSampleImage, 16, 16), RGB(0, 0xFF, 0));
  // Cancelled: no layer changes, no step.
  for (const auto command : {&TMainFrm::Solid1Click}) {
    Cancel();
    (MainFrm->*command)(nullptr);
  }
  Cancel();
  PressSample();
  EXPECT_EQ(Current()->Brush().pri_color, 0x00FF00u);
  EXPECT_EQ(UndoCaptions().size(), 2u);
  Click(MainFrm->UndoBtn);
  EXPECT_EQ(Current()->Brush().pri_color, 0x0000FFu);
}

TEST_F(MainformFillTest, WithAnImageLayerCurrentSolidOpensNoDialog) {
  MakeProject({u"R"});
  auto image = std::make_unique<TRasterLayerContent>();
  TLayer* layer = new TLayer;
  layer->SetContent(std::move(image));
  MainFrm->CurrentLayers->Add(layer);
  layer->Release();
  MainFrm->FillLayerItems(0);
  Select(1);
  TakeShownDialogs();
  MainFrm->Solid1Click(nullptr);
  PressSample();
  EXPECT_TRUE(TakeShownDialogs().empty());
  EXPECT_TRUE(UndoCaptions().empty());
}

TEST_F(MainformFillTest, WithoutALayerTheSampleIsTheFillOfTheNextShape) {
  MakeProject({u"R"});
  Pick(0xFF0000);
  MainFrm->Solid1Click(nullptr);
  EXPECT_TRUE(UndoCaptions().empty());
  Draw(u"Rectangle");
  PressAndRelease(60, 60);
  EXPECT_EQ(Current()->Brush().pri_color, 0xFF0000u);
  EXPECT_EQ(Current()->Brush().style, 0);
}

TEST_F(MainformFillTest, ASolidSampleLiesOverTheHatchAndAHatchOneOnLightGrey) {
  // A fill that lets everything through shows the ground alone.
  MainFrm->BrushSample->SetPenAlpha(0);
  MainFrm->BrushSample->SetBrushPriAlpha(0);
  MainFrm->BrushSample->SetBrushSecAlpha(0);
  MainFrm->RenderBrushSample();
  std::set<COLORREF> colours = SampleColours();
  EXPECT_TRUE(colours.count(RGB(0xFF, 0xFF, 0xFF)) && colours.count(RGB(0x90, 0x90, 0x90)));
  EXPECT_FALSE(colours.count(RGB(0xF0, 0xF0, 0xF0)));
  MainFrm->BrushSample->SetBrushStyle(2);
  MainFrm->RenderBrushSample();
  EXPECT_EQ(SampleColours(), std::set<COLORREF>{RGB(0xF0, 0xF0, 0xF0)});
  // A hatch of its own colours: the white of the ground's hatch is gone.
  MainFrm->BrushSample->SetBrushStyle(3);
  MainFrm->BrushSample->SetBrushPriAlpha(255);
  MainFrm->BrushSample->SetBrushPriColor(0x0000FF);
  MainFrm->RenderBrushSample();
  EXPECT_FALSE(SampleColours().count(RGB(0xFF, 0xFF, 0xFF)));
}

TEST_F(MainformFillTest, GradientAndHatchGoThroughTheBrushDialog) {
  // Without a layer: the next shape takes the gradient.
  MakeProject({u"R"});
  AnswerBrush(true, 0x00FF00);
  MainFrm->Gradient1Click(nullptr);
  EXPECT_EQ(MainFrm->BrushSample->Brush().style, 1);
  Draw(u"Rectangle");
  PressAndRelease(60, 60);
  EXPECT_EQ(Current()->Brush().style, 1);
  EXPECT_EQ(Current()->Brush().sec_color, 0x00FF00u);
  const std::size_t steps = UndoCaptions().size();
  // With a shape: cancelled changes nothing; accepted is one step.
  AnswerBrush(false);
  MainFrm->Hatch1Click(nullptr);
  EXPECT_EQ(Current()->Brush().style, 1);
  EXPECT_EQ(MainFrm->BrushSample->Brush().style, 1);
  EXPECT_EQ(UndoCaptions().size(), steps);
  AnswerBrush(true, 0x0000FF);
  MainFrm->Hatch1Click(nullptr);
  EXPECT_EQ(Current()->Brush().style, 3);
  EXPECT_EQ(Current()->Brush().sec_color, 0x0000FFu);
  EXPECT_EQ(UndoCaptions().front(), u"Fill style changed (Rectangle 0)");
  // The sample now mirrors a hatch: a press on it opens the brush dialog again.
  AnswerBrush(true, 0xFF0000);
  PressSample();
  EXPECT_EQ(Current()->Brush().sec_color, 0xFF0000u);
  EXPECT_EQ(UndoCaptions().size(), steps + 2);
}

TEST_F(MainformFillTest, TextureWithAnImageLayerCurrentChangesOnlyTheSample) {
  MakeProject({u"R"});
  TLayer* layer = new TLayer;
  layer->SetContent(std::make_unique<TRasterLayerContent>());
  MainFrm->CurrentLayers->Add(layer);
  layer->Release();
  MainFrm->FillLayerItems(0);
  Select(1);
  // A picture from elsewhere is copied into the program's texture folder: here one of the test's.
  const String programFolder = ProgramFolder, texturesFolder = TexturesFolder;
  ProgramFolder = Utf8ToString(folder_.Native("program"));
  TexturesFolder = u"/Textures";
  std::filesystem::create_directories(folder_.Native("program/Textures"));
  const String bricks = ZORB_SOURCE_DIR u"/faltis/data/Textures/Bricks.png";
  SetModalFormHandler(u"SelectTextureDlg", [&](TCustomForm*) {
    SelectTextureDlg->LoadThread()->WaitFor();
    QueueDialogAnswer({1, {bricks}});
    InjectClick(SelectTextureDlg->LoadBtn, 10, 10);
    InjectClick(SelectTextureDlg->OKBtn, 10, 10);
  });
  MainFrm->Texture1Click(nullptr);
  EXPECT_EQ(MainFrm->BrushSample->Brush().style, 2);
  EXPECT_EQ(MainFrm->BrushSample->Brush().texture, MainFrm->LastTexture);
  EXPECT_NE(MainFrm->LastTexture.find(u"/Textures/Bricks"), String::npos);
  EXPECT_TRUE(UndoCaptions().empty());
  // On a shape it is one step.
  Select(0);
  MainFrm->Texture1Click(nullptr);
  EXPECT_EQ(Current()->Brush().style, 2);
  EXPECT_EQ(Current()->Brush().texture, MainFrm->LastTexture);
  EXPECT_EQ(UndoCaptions(), std::vector<String>{u"Fill style changed (R)"});
  ProgramFolder = programFolder;
  TexturesFolder = texturesFolder;
}

TEST_F(MainformFillTest, AdvancedTextAcceptedIsOneStep) {
  MakeProject({u"R"});
  TLayer* layer = new TLayer;
  layer->SetName(u"T");
  layer->SetContent(std::make_unique<TTextContent>());
  MainFrm->CurrentLayers->Add(layer);
  layer->Release();
  MainFrm->FillLayerItems(0);
  Select(1);
  for (const bool accept : {false, true}) {
    SetModalFormHandler(u"AdvTextDlg", [=](TCustomForm*) {
      InjectClick(accept ? AdvTextDlg->OKBtn : AdvTextDlg->CancelBtn, 10, 10);
    });
    InjectClick(MainFrm->TextAdvBtn, 10, 10);
  }
  EXPECT_EQ(UndoCaptions(), std::vector<String>{u"Text properies changed (T)"});
}

}  // namespace
