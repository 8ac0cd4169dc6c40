// The check list box's looks: the plain frames, boxes and ticks by pixels at computed places, the
// item texts, colours and focus rectangle as recorded calls, the skinned frame pieces and masked
// check boxes built from an element and rebuilt when the background moves, elements too short
// for the box, and the themed frame and check boxes as recorded theme calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kyt/Kytchecklistbox.h"
#include "kyt/Kytvscrollbar.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/PanelsTestSupport.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/SysUtils.h"

using namespace kyttest;

namespace {

// A plain box of Count items, 150 × 56, on a shown form.
struct Look {
  ControlForm f;
  TKytCheckListBox* box;

  explicit Look(int Count = 3, bool WithThemeManager = false) : f(WithThemeManager) {
    box = f.Add<TKytCheckListBox>(10, 10, 150, 56);
    for (int i = 0; i < Count; ++i) box->Items()->Add(u"item " + IntToStr(i));
    f.form->Show();
    Application->ProcessMessages();
  }
  TColor Pixel(int X, int Y) { return Shot(box)->Canvas()->Pixels(X, Y); }
  // The text call of one item during one paint.
  TRecordedCall Text(const String& Caption) {
    TCanvasRecorder recorder;
    Shot(box);
    for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
      if (call.Text == Caption) return call;
    ADD_FAILURE() << "no text call";
    return {};
  }
};

struct CheckListBoxLook : ::testing::Test {
  void SetUp() override { InitVclTesting(); }
};

}  // namespace

TEST_F(CheckListBoxLook, The3DFrameDarkensItsInnerLinesWhileFocused) {
  Look l;
  auto inner = [&] { return std::vector<TColor>{l.Pixel(1, 20), l.Pixel(20, 1)}; };
  EXPECT_EQ(l.Pixel(0, 20), Rgb(clBtnShadow));
  EXPECT_EQ(l.Pixel(20, 0), Rgb(clBtnShadow));
  EXPECT_EQ(inner(), (std::vector<TColor>{Rgb(clWindow), Rgb(clWindow)}));
  EXPECT_EQ(l.Pixel(149, 20), Rgb(clWindow));
  EXPECT_EQ(l.Pixel(148, 20), Rgb(clBtnFace));
  l.box->SetFocus();
  EXPECT_EQ(inner(), (std::vector<TColor>{Rgb(cl3DDkShadow), Rgb(cl3DDkShadow)}));
}

TEST_F(CheckListBoxLook, FlatFramesUseTheBorderColoursAndTheRoundOneCutsTheWindow) {
  Look l;
  l.box->SetBorderColor(clRed);
  l.box->SetActBorderColor(clBlue);
  l.box->SetBorderStyle(sFlatRect);
  EXPECT_EQ(l.Pixel(0, 20), Rgb(clRed));
  EXPECT_EQ(l.Pixel(1, 20), Rgb(clWindow));
  l.box->SetFocus();
  EXPECT_EQ(l.Pixel(0, 20), Rgb(clBlue));
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(l.box->Handle(), region), RGN_ERROR);
  l.box->SetBorderStyle(sFlatRoundRect);
  Shot(l.box);
  EXPECT_NE(GetWindowRgn(l.box->Handle(), region), RGN_ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 75, 0));
  EXPECT_EQ(l.Pixel(0, 20), Rgb(clBlue));
  l.box->SetBorderStyle(sRect3D);
  Shot(l.box);
  EXPECT_EQ(GetWindowRgn(l.box->Handle(), region), RGN_ERROR);
  DeleteObject(region);
}

TEST_F(CheckListBoxLook, PlainBoxesAndTheThreeStrokeTick) {
  Look l;
  l.box->Items()->ToggleChecked(1);
  auto bitmap = Shot(l.box);
  TCanvas* c = bitmap->Canvas();
  // Item i's box spans (4, 3 + 13i) to (14, 13 + 13i) on the control.
  for (int i = 0; i < 2; ++i) {
    const int top = 3 + 13 * i;
    EXPECT_EQ(c->Pixels(4, top), kBlack) << i;
    EXPECT_EQ(c->Pixels(14, top + 10), kBlack) << i;
    EXPECT_EQ(c->Pixels(15, top + 5), kWhite) << i;
  }
  // The tick's three strokes: left end, lowest point, right end (the last pixel left out).
  const int ticks[][2] = {{6, 7}, {6, 9}, {8, 9}, {8, 11}, {12, 5}, {12, 7}};
  for (const auto& p : ticks) {
    EXPECT_EQ(c->Pixels(p[0], p[1]), kBlack) << p[0] << "," << p[1];
    EXPECT_EQ(c->Pixels(p[0], p[1] + 13), kWhite) << p[0] << "," << p[1];
  }
  EXPECT_EQ(c->Pixels(13, 4), kWhite);
  EXPECT_EQ(c->Pixels(8, 12), kWhite);
}

TEST_F(CheckListBoxLook, TextsStartPastTheBoxOrTwoPixelsInWithoutIt) {
  Look l;
  TRecordedCall text = l.Text(u"item 1");
  EXPECT_EQ(text.Rect.left, 15);
  EXPECT_EQ(text.Rect.top, 13);
  EXPECT_EQ(text.Args[0], 17);
  EXPECT_EQ(text.TextColor, Rgb(l.box->Font()->Color()));
  EXPECT_EQ(text.BkColor, Rgb(clWindow));
  l.box->SetCheck(false);
  TCanvasRecorder recorder;
  Shot(l.box);
  EXPECT_TRUE(recorder.Named("Rectangle").empty());
  text = l.Text(u"item 1");
  EXPECT_EQ(text.Rect.left, 0);
  EXPECT_EQ(text.Args[0], 2);
}

TEST_F(CheckListBoxLook, SelectedHotAndFocusedItems) {
  Look l;
  l.box->HotFont()->SetColor(clRed);
  l.box->HotFont()->SetHeight(-15);
  l.box->Perform(CM_MOUSEENTER, 0, 0);
  l.box->Perform(WM_MOUSEMOVE, 0, PointToLParam(60, 2 + 13 + 6));
  ASSERT_EQ(l.box->HotIndex(), 1);
  const TRecordedCall hot = l.Text(u"item 1");
  EXPECT_EQ(hot.TextColor, Rgb(clRed));
  EXPECT_EQ(hot.FontHeight, -15);
  const TRecordedCall selected = l.Text(u"item 0");
  EXPECT_EQ(selected.TextColor, Rgb(clHighlightText));
  EXPECT_EQ(selected.BkColor, Rgb(clHighlight));
  EXPECT_NE(selected.FontHeight, -15);
  // The focus rectangle goes round the text of the focused item only, right of its box.
  l.box->SetItemIndex(2);
  TCanvasRecorder recorder;
  Shot(l.box);
  const auto focus = recorder.Named("DrawFocusRect");
  ASSERT_EQ(focus.size(), 1u);
  const int bufferWidth = 150 - 4;
  EXPECT_EQ(focus[0].Rect.left, 15);
  EXPECT_EQ(focus[0].Rect.top, 26);
  EXPECT_EQ(focus[0].Rect.right, bufferWidth);
  EXPECT_EQ(focus[0].Rect.bottom, 39);
}

TEST_F(CheckListBoxLook, OnDrawItemDrawsTheTexts) {
  Look l;
  std::vector<std::string> drawn;
  l.box->OnDrawItem = [&](TCanvas*, int Index, const TRect& Rect, bool Selected) {
    drawn.push_back(std::to_string(Index) + " " + std::to_string(Rect.Left) + "," + std::to_string(Rect.Top) +
                    (Selected ? " selected" : ""));
  };
  TCanvasRecorder recorder;
  Shot(l.box);
  EXPECT_EQ(drawn, (std::vector<std::string>{"0 15,0 selected", "1 15,13", "2 15,26"}));
  for (const TRecordedCall& call : recorder.Named("ExtTextOutW")) EXPECT_TRUE(call.Text.empty());  // fills only
  EXPECT_TRUE(recorder.Named("DrawFocusRect").empty());
}

TEST_F(CheckListBoxLook, AMaskedSkinBuildsFramePiecesOverTheBackgroundAndChecksOverTheFaces) {
  Look l;
  // A frame whose masks show only the background, light faces, and a check box whose masks
  // show the face in their first column.
  std::vector<std::uint32_t> frameColors(16, 0x203040);
  frameColors.resize(32, 0x000000);
  kytskin::ElementSpec frame = PictureElement("Frame", frameColors, {0x00F0F0F0, 0x00E0FFFF}, {}, 4, 4);
  frame.masked = 1;
  kytskin::ElementSpec check = IndicatorElement("Check", 7, 10, true);
  kytskin::ElementSpec box = PictureElement("TKytCheckListBox", {}, {0x00804020, 0x00FFFFFF});
  box.AddLink("Frame");
  box.AddLink("Check");
  l.f.Skin({box, frame, check});
  l.box->SetSkinContainer(l.f.container);
  ASSERT_NE(l.box->Element(), nullptr);
  EXPECT_EQ(l.box->BorderWidth(), 4);
  EXPECT_EQ(l.box->FaceColor(), static_cast<TColor>(0x00F0F0F0));
  EXPECT_EQ(l.box->ActFaceColor(), static_cast<TColor>(0x00E0FFFF));
  for (int slot = 0; slot < 16; ++slot) ASSERT_NE(l.box->SkinPiece(slot), nullptr) << slot;
  EXPECT_EQ(l.box->SkinPiece(4)->Width(), 150 - 8);  // the top edge between its corners
  EXPECT_EQ(l.box->SkinPiece(0)->Canvas()->Pixels(1, 1), kFormColor);
  // Unchecked and checked over the face, then over the active face.
  const TColor faces[] = {0x00F0F0F0, 0x00F0F0F0, 0x00E0FFFF, 0x00E0FFFF};
  const int pictures[] = {0, 5, 0, 5};
  for (int i = 0; i < 4; ++i) {
    TBitmap* piece = l.box->SkinPiece(16 + i);
    ASSERT_EQ(piece->Width(), 8) << i;
    EXPECT_EQ(piece->Canvas()->Pixels(0, 3), faces[i]) << i;
    EXPECT_EQ(piece->Canvas()->Pixels(4, 3), static_cast<TColor>(PictureColor(7, pictures[i]))) << i;
  }
  // The masked check box of item 1 (unchecked) lies 2 pixels into its row, centred.
  l.box->Items()->ToggleChecked(1);
  EXPECT_EQ(l.Pixel(4 + 2 + 4, 4 + 13 + 2 + 3), static_cast<TColor>(PictureColor(7, 0)));
  EXPECT_EQ(l.Pixel(4 + 2 + 4, 4 + 2 + 3), static_cast<TColor>(PictureColor(7, 5)));
  // A new background behind the box: rebuilt on the parent's word and on a move.
  l.f.form->SetColor(clLime);
  l.box->Perform(MSG_REFRESHBKGRND, 0, 0);
  EXPECT_EQ(l.box->SkinPiece(0)->Canvas()->Pixels(1, 1), Rgb(clLime));
  l.f.form->SetColor(clYellow);
  l.box->SetLeft(20);
  EXPECT_EQ(l.box->SkinPiece(0)->Canvas()->Pixels(1, 1), Rgb(clYellow));
  // The element's selection colours.
  const TRecordedCall selected = l.Text(u"item 0");
  EXPECT_EQ(selected.BkColor, static_cast<TColor>(0x00804020));
  EXPECT_EQ(selected.TextColor, static_cast<TColor>(0x00FFFFFF));
}

TEST_F(CheckListBoxLook, ElementsTooShortForTheBoxDrawPlain) {
  auto withLinks = [](std::vector<std::string> Links) {
    kytskin::ElementSpec box = PictureElement("TKytCheckListBox", {}, {0x00804020, 0x00FFFFFF});
    for (const std::string& link : Links) box.AddLink(link);
    return box;
  };
  const kytskin::ElementSpec frame = PictureElement("Frame", std::vector<std::uint32_t>(16, 0x203040), {}, {}, 4, 4);
  const kytskin::ElementSpec shortFrame = PictureElement("Frame", std::vector<std::uint32_t>(15, 0x203040));
  const kytskin::ElementSpec check = IndicatorElement("Check", 7, 6, false);
  const kytskin::ElementSpec shortCheck = IndicatorElement("Check", 7, 5, false);
  const std::vector<std::vector<kytskin::ElementSpec>> skins = {
      {withLinks({"Frame"}), frame},
      {withLinks({"Frame", "Check"}), shortFrame, check},
      {withLinks({"Frame", "Check"}), frame, shortCheck},
  };
  for (size_t i = 0; i < skins.size(); ++i) {
    Look l;
    l.f.Skin(skins[i]);
    l.box->SetSkinContainer(l.f.container);
    EXPECT_EQ(l.box->Element(), nullptr) << i;
    const auto& listed = l.f.container->Components;
    EXPECT_NE(std::find(listed.begin(), listed.end(), l.box), listed.end()) << i;  // hears the next skin
    EXPECT_EQ(l.box->SkinPiece(0), nullptr) << i;
    EXPECT_EQ(l.Pixel(0, 20), Rgb(clBtnShadow)) << i;
  }
  // The full element binds.
  Look l;
  l.f.Skin({withLinks({"Frame", "Check"}), frame, check});
  l.box->SetSkinContainer(l.f.container);
  EXPECT_NE(l.box->Element(), nullptr);
  EXPECT_EQ(l.Pixel(0, 20), static_cast<TColor>(0x203040));
}

TEST_F(CheckListBoxLook, TheThemedLookDrawsTheGroupBoxFrameAndThemedCheckBoxes) {
  Look l(2, true);
  l.f.Theme();
  l.box->SetSkinContainer(l.f.container);
  ASSERT_TRUE(l.box->Themed());
  EXPECT_EQ(l.box->BorderWidth(), 4);
  l.box->Items()->ToggleChecked(1);
  std::vector<HTHEME> buttons;
  for (const UxThemeCall& call : l.f.recorder->Calls())
    if (call.function == "OpenThemeData" && call.text == u"button") buttons.push_back(call.theme);
  ASSERT_FALSE(buttons.empty());
  auto states = [&](int Part) {
    l.f.recorder->ClearCalls();
    Shot(l.box);
    std::vector<int> found;
    for (const UxThemeCall& call : l.f.recorder->Calls())
      if (call.function == "DrawThemeBackground" && call.part == Part &&
          std::find(buttons.begin(), buttons.end(), call.theme) != buttons.end())
        found.push_back(call.state);
    return found;
  };
  EXPECT_EQ(states(4), std::vector<int>{1});
  EXPECT_EQ(states(3), (std::vector<int>{7, 1}));  // checked and selected, then neither
  l.box->SetEnabled(false);
  EXPECT_EQ(states(4), std::vector<int>{2});
  EXPECT_EQ(states(3), (std::vector<int>{8, 4}));
  // Items keep clear of the theme's border.
  l.box->SetEnabled(true);
  EXPECT_EQ(l.Text(u"item 1").Rect.top, 4 + 13);
}
