/*
 * Checks the log that a canvas recorder keeps while it exists: which drawing calls were made, with
 * what arguments, and the colours, font and alignment in force at each. The tests draw on bitmaps,
 * partly through TCanvas and partly through GDI calls on its handle, and then read the entries by
 * position or by name. The recorder is given no canvas, so it has to be alive before the drawing
 * starts.
 */
#include <gtest/gtest.h>

#include <memory>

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
  // TextOut ends in ExtTextOutW and is logged under that name, which is why the name appears twice
  // below.
  canvas->TextOut(3, 4, u"Hi");
  SetBkColor(canvas->Handle(), RGB(1, 2, 3));
  RECT opaque{0, 0, 40, 1};
  // No text, just the opaque rectangle: this fills with the background colour, so that colour is
  // what the entry must hold.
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
  // The clear brush style makes text draw without a background.
  EXPECT_EQ(calls[1].BkMode, TRANSPARENT);
  EXPECT_EQ(calls[1].FontFace, u"Arial");
  EXPECT_EQ(calls[2].Flags, static_cast<UINT>(ETO_OPAQUE));
  EXPECT_EQ(calls[2].BkColor, RGB(1, 2, 3));
  EXPECT_EQ(calls[2].Rect.right, 40);
  EXPECT_EQ(calls[3].Text, u"Label");
  EXPECT_EQ(calls[3].Flags, static_cast<UINT>(DT_CENTER | DT_SINGLELINE));
  EXPECT_EQ(calls[4].Args, (std::vector<int>{5, 6}));
  // The sprite is 4 wide and drawn at 5, so its rectangle ends at 9.
  EXPECT_EQ(calls[4].Rect.right, 9);
  // The brush passed to FrameRect counts here, not the one selected in the canvas.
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
  // A new recorder starts empty; the entry logged by the earlier one is not carried over.
  TCanvasRecorder later;
  EXPECT_TRUE(later.Calls().empty());
}

// The 8-bit text calls take the ANSI page, log under their own names and draw as the wide ones do.
TEST(CanvasRecorder, AnsiTextCallsLogTheirDecodedText) {
  std::unique_ptr<TBitmap> bitmap(new TBitmap);
  bitmap->SetWidth(120);
  bitmap->SetHeight(40);
  HDC dc = bitmap->Canvas()->Handle();
  TCanvasRecorder recorder;
  char text[] = "Caf\xE9";
  RECT box{0, 0, 120, 40};
  DrawTextA(dc, text, -1, &box, DT_SINGLELINE);
  // After the structure's size come the tab length, a left margin of 7, a right margin of 3 and
  // the count of characters drawn, which the call fills in.
  DRAWTEXTPARAMS margins{sizeof margins, 0, 7, 3, 0};
  RECT measured{0, 0, 120, 40};
  DrawTextExA(dc, text, 4, &measured, DT_SINGLELINE | DT_CALCRECT, &margins);
  ASSERT_EQ(recorder.Named("DrawTextA").size(), 1u);
  EXPECT_EQ(recorder.Named("DrawTextA")[0].Text, u"Caf\u00E9");
  ASSERT_EQ(recorder.Named("DrawTextExA").size(), 1u);
  EXPECT_EQ(recorder.Named("DrawTextW").size(), 0u);  // the inner calls are not logged
  SIZE wide{}, narrow{};
  GetTextExtentPoint32W(dc, u"Caf\u00E9", 4, &wide);
  GetTextExtentPoint32A(dc, text, 4, &narrow);
  // The byte E9 has to be measured as the decoded character, or the two widths could differ.
  EXPECT_EQ(narrow.cx, wide.cx);
  EXPECT_EQ(measured.right, 7 + wide.cx + 3);  // the text between the two margins
  EXPECT_EQ(margins.uiLengthDrawn, 4u);
}

// A centred label's alignment is part of what it drew: the same point means another place.
TEST(CanvasRecorder, LogsTheTextAlignmentOfEachCall) {
  TBitmap target;
  target.SetSize(60, 20);
  HDC dc = target.Canvas()->Handle();
  TCanvasRecorder recorder;
  TextOutW(dc, 30, 2, u"Left", 4);
  // Changes the device state between two calls at the same point, so the entries must differ in
  // alignment although their coordinates agree.
  SetTextAlign(dc, TA_CENTER | TA_TOP);
  TextOutW(dc, 30, 2, u"Mid", 3);
  const auto calls = recorder.Named("TextOutW");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].TextAlign, TA_LEFT | TA_TOP);
  EXPECT_EQ(calls[1].TextAlign, TA_CENTER | TA_TOP);
}

}  // namespace

TEST(CanvasRecorder, LogsTheFontsEscapement) {
  TBitmap target;
  target.SetSize(60, 60);
  TCanvas* canvas = target.Canvas();
  TCanvasRecorder recorder;
  canvas->TextOut(2, 2, u"flat");
  // GDI counts in tenths of a degree, so 900 is a quarter turn and the text runs upwards.
  canvas->Font()->SetOrientation(900);
  canvas->TextOut(20, 50, u"up");
  const auto calls = recorder.Named("ExtTextOutW");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].FontEscapement, 0);
  EXPECT_EQ(calls[1].FontEscapement, 900);
}
