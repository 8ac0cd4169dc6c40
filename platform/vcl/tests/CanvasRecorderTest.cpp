#include <gtest/gtest.h>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/CanvasRecorder.h"

namespace {

TEST(CanvasRecorder, LogsEachCallWithItsArgumentsAndTheDeviceState) {
  TBitmap target, sprite;
  target.SetSize(40, 30);
  sprite.SetSize(4, 4);
  TCanvas* canvas = target.Canvas();
  TCanvasRecorder recorder;
  canvas->Brush()->SetColor(clRed);
  canvas->FillRect(Rect(1, 2, 11, 12));
  canvas->Font()->SetColor(clBlue);
  canvas->Font()->SetName(u"Arial");
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(3, 4, u"Hi");
  SetBkColor(canvas->Handle(), RGB(1, 2, 3));
  RECT opaque{0, 0, 40, 1};
  ExtTextOutW(canvas->Handle(), 0, 0, ETO_OPAQUE, &opaque, nullptr, 0, nullptr);
  RECT box{0, 0, 30, 20};
  DrawTextW(canvas->Handle(), u"Label", -1, &box, DT_CENTER | DT_SINGLELINE);
  canvas->Draw(5, 6, &sprite);
  // FrameRect fills its edges with FillRect inside: only the outer call is logged.
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT frame{2, 2, 8, 8};
  FrameRect(canvas->Handle(), &frame, green);
  DeleteObject(green);

  std::vector<std::string> names;
  for (const TRecordedCall& call : recorder.Calls()) names.push_back(call.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"FillRect", "ExtTextOutW", "ExtTextOutW", "DrawTextW",
                                             "Draw", "FrameRect"}));
  const auto& calls = recorder.Calls();
  EXPECT_EQ(calls[0].Rect.left, 1);
  EXPECT_EQ(calls[0].Rect.bottom, 12);
  EXPECT_EQ(calls[0].BrushColor, RGB(255, 0, 0));
  EXPECT_EQ(calls[0].DC, canvas->Handle());
  EXPECT_EQ(calls[1].Args, (std::vector<int>{3, 4}));
  EXPECT_EQ(calls[1].Text, u"Hi");
  EXPECT_EQ(calls[1].TextColor, RGB(0, 0, 255));
  EXPECT_EQ(calls[1].BkMode, TRANSPARENT);
  EXPECT_EQ(calls[1].FontFace, u"Arial");
  EXPECT_EQ(calls[2].Flags, static_cast<UINT>(ETO_OPAQUE));
  EXPECT_EQ(calls[2].BkColor, RGB(1, 2, 3));
  EXPECT_EQ(calls[2].Rect.right, 40);
  EXPECT_EQ(calls[3].Text, u"Label");
  EXPECT_EQ(calls[3].Flags, static_cast<UINT>(DT_CENTER | DT_SINGLELINE));
  EXPECT_EQ(calls[4].Args, (std::vector<int>{5, 6}));
  EXPECT_EQ(calls[4].Rect.right, 9);
  EXPECT_EQ(calls[5].BrushColor, RGB(0, 255, 0));
  EXPECT_EQ(recorder.Named("DrawTextW").size(), 1u);
}

TEST(CanvasRecorder, LogsNothingOnceGone) {
  TBitmap target;
  target.SetSize(4, 4);
  {
    TCanvasRecorder recorder;
    target.Canvas()->FillRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(recorder.Calls().size(), 1u);
  }
  TCanvasRecorder later;
  EXPECT_TRUE(later.Calls().empty());
}

}  // namespace
