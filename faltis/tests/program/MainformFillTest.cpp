// The fill commands and the brush sample: what each changes, its undo caption, cancelled
// dialogs, and the ground the sample is drawn on.

#include <gtest/gtest.h>

#include <set>

#include "faltis/LayersRasterContent.h"
#include "faltis/tests/program/MainformLayers.h"

namespace {

class MainformFillTest : public MainformLayersTest {
 protected:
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

}  // namespace
