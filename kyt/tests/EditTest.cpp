// The Kyt edit on a shown offscreen form: typing through the inner edit, where the inner edit
// lies, the text the control draws itself (recorded), and its frames by pixels.

#include <memory>
#include <string>
#include <vector>

#include "kyt/Kytedit.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/EditSkinTesting.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

// The edit lies at 10,10 on the form and is 120 wide. Sampled coordinates are the edit's own, so
// its right column is 119.
struct EditForm {
  ControlForm f;
  TKytEdit* edit;
  std::vector<String> changes;  // Text at every OnChange

  explicit EditForm(bool Themed = false, int Height = 24) : f(Themed) {
    f.form->Show();
    edit = f.Add<TKytEdit>(10, 10, 120, Height);
    // The handler is set once the edit exists, so changes holds only what a test does afterwards.
    // It captures this, so an EditForm must stay where it was built.
    edit->OnChange = [this](TObject*) { changes.push_back(edit->Text()); };
  }
  int TextHeight() { return kyttest::TextSize(edit->InnerEdit()->Font(), u"Ajgyp12").cy; }
  TColor At(int X, int Y) {
    auto shot = Shot(edit);
    return kyttest::At(shot.get(), X, Y);
  }
};

// Letters have upper case key codes, so u"a" goes in as key 0x41 with the text "a". Other
// characters are sent with their own code as the key, which is right for digits.
void Type(const String& Text) {
  for (char16_t c : Text) InjectKey(static_cast<WORD>(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c), {}, String(1, c));
}

}  // namespace

TEST(KytEdit, TypingAndAssigningTextRaiseOnChangeWithTheNewText) {
  EditForm e;
  e.edit->SetFocus();
  Type(u"ab");
  e.edit->SetText(u"set");
  EXPECT_EQ(e.changes, (std::vector<String>{u"a", u"ab", u"set"}));
  EXPECT_EQ(e.edit->InnerEdit()->Text(), u"set");
}

// Without focus the inner edit waits 5 pixels beyond the control's right side: at 125 for a width
// of 120, and at 155 once the width is 150. Focus brings it in to the inset, and a later resize
// must then leave it there.
TEST(KytEdit, TheInnerEditIsParkedUnlessFocusedAndALowControlGrows) {
  for (bool skinned : {false, true}) {
    EditForm e(false, 5);
    if (skinned) {
      e.f.Skin(EditSkin("TKytEdit", false));
      e.edit->SetSkinContainer(e.f.container);
      ASSERT_NE(e.edit->Element(), nullptr);
      // The height is asked for again because the skinned frame is one pixel lower than the plain
      // one, 3 + 2 against 3 + 3, and the control has to grow from 5 under the new frame.
      e.edit->SetHeight(5);
    }
    const int frame = skinned ? kFrameTop + kFrameBottom : 6;
    const int inset = skinned ? kFrameLeft + 2 : 3;  // data word 0 adds 2
    TEdit* inner = e.edit->InnerEdit();
    EXPECT_EQ(e.edit->Height(), e.TextHeight() + 2 + frame) << skinned;
    EXPECT_EQ(inner->Left(), 125);
    // Skinned, the data words 2 and 1 come off left and right besides the frame: 120 - 5 - 4 - 2 -
    // 1 = 108. Plain, 3 pixels go on each side, leaving 114.
    EXPECT_EQ(inner->Width(), skinned ? 120 - kFrameLeft - kFrameRight - 2 - 1 : 114);
    e.edit->SetWidth(150);
    EXPECT_EQ(inner->Left(), 155);
    e.edit->SetFocus();
    EXPECT_EQ(inner->Left(), inset);
    e.edit->SetWidth(140);
    EXPECT_EQ(inner->Left(), inset);
    EXPECT_EQ(inner->Top(), (e.edit->Height() - inner->Height()) / 2);
  }
}

// With an empty data list both extra insets count as 0, so the inner edit starts at 5 and is 120 -
// 5 - 4 = 111 wide. The element is still used.
TEST(KytEdit, AnElementLackingItsDataWordsInsetsByTheFrameAlone) {
  EditForm e;
  e.f.Skin(EditSkin("TKytEdit", false, {}));
  e.edit->SetSkinContainer(e.f.container);
  e.edit->SetFocus();
  EXPECT_EQ(e.edit->InnerEdit()->Left(), kFrameLeft);
  EXPECT_EQ(e.edit->InnerEdit()->Width(), 120 - kFrameLeft - kFrameRight);
}

TEST(KytEdit, UnfocusedTextIsDrawnByTheControlMaskedAndGreyedAsSet) {
  EditForm e;
  e.edit->SetText(u"abc");
  e.edit->SetPasswordChar(u'*');
  // The recorder sees drawing done while it lives, so the picture Shot returns can be dropped;
  // taking it is what makes the control paint.
  TCanvasRecorder recorder;
  Shot(e.edit);
  auto drawn = recorder.Named("DrawTextW");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].Text, u"***");
  EXPECT_EQ(drawn[0].Rect.left, 3);
  EXPECT_EQ(drawn[0].Flags, static_cast<UINT>(DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX));
  EXPECT_EQ(drawn[0].TextColor, ColorToRGB(clWindowText));
  e.edit->SetEnabled(false);
  // Cleared so that the count of one below covers the disabled drawing alone.
  recorder.Clear();
  Shot(e.edit);
  drawn = recorder.Named("DrawTextW");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].TextColor, ColorToRGB(cl3DDkShadow));
  e.edit->SetEnabled(true);
  e.edit->SetFocus();  // the inner edit shows the text now
  recorder.Clear();
  Shot(e.edit);
  // Other text calls are allowed here; only the masked text must be gone, or it would show behind
  // the inner edit.
  for (const TRecordedCall& call : recorder.Named("DrawTextW")) EXPECT_NE(call.Text, u"***");
}

TEST(KytEdit, ThePlainSunkenFrameShowsItsDarkLineOnlyWhileActive) {
  EditForm e;
  e.edit->SetFaceColor(0x203040);
  e.edit->SetActiveFaceColor(0x405060);
  const int h = e.edit->Height();
  // The outer line is shadow at the top left and highlight at the right and bottom, with a face
  // coloured line inside those two. The pixel at 1,1 is where the states differ: face colour at
  // rest, dark shadow while active.
  EXPECT_EQ(e.At(0, 0), Rgb(clBtnShadow));
  EXPECT_EQ(e.At(119, 5), Rgb(clBtnHighlight));
  EXPECT_EQ(e.At(5, h - 1), Rgb(clBtnHighlight));
  EXPECT_EQ(e.At(5, h - 2), Rgb(clBtnFace));
  EXPECT_EQ(e.At(118, 5), Rgb(clBtnFace));
  EXPECT_EQ(e.At(1, 1), 0x203040);
  EXPECT_EQ(e.At(100, 3), 0x203040);
  // The mouse entering is enough to make the edit active; it has no focus here.
  e.edit->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(e.At(1, 1), Rgb(cl3DDkShadow));
  EXPECT_EQ(e.At(5, 1), Rgb(cl3DDkShadow));
  EXPECT_EQ(e.At(100, 3), 0x405060);
  e.edit->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(e.At(1, 1), 0x203040);

  e.edit->SetStyle(sFlatRoundRect);
  e.edit->SetBorderColor(0x0000A0);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn fills a region the caller made and returns RGN_ERROR when the window has none.
  // The round style must therefore set a region that cuts off the corner, and the flat rectangle
  // must take it away again.
  ASSERT_NE(GetWindowRgn(e.edit->Handle(), region), RGN_ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_EQ(e.At(5, 0), 0x0000A0);
  e.edit->SetStyle(sFlatRect);
  EXPECT_EQ(GetWindowRgn(e.edit->Handle(), region), RGN_ERROR);
  EXPECT_EQ(e.At(0, 0), 0x0000A0);
  DeleteObject(region);
}

TEST(KytEdit, ThemedFrameAndTextAreTheEditParts) {
  EditForm e(true);
  e.f.Theme();
  e.edit->SetSkinContainer(e.f.container);
  e.edit->SetText(u"abc");
  e.edit->SetPasswordChar(u'#');
  // Theme calls made during the set-up are dropped, so the two counted below come from this one
  // drawing, the frame before the text.
  e.f.recorder->ClearCalls();
  Shot(e.edit);
  std::vector<UxThemeCall> drawn;
  for (const UxThemeCall& call : e.f.recorder->Calls())
    if (call.function == "DrawThemeBackground" || call.function == "DrawThemeText") drawn.push_back(call);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].function, "DrawThemeBackground");
  EXPECT_EQ(drawn[0].part, 11);
  EXPECT_EQ(drawn[0].state, 10);
  EXPECT_EQ(drawn[0].rect.right, 120);
  EXPECT_EQ(drawn[1].function, "DrawThemeText");
  EXPECT_EQ(drawn[1].part, 11);
  EXPECT_EQ(drawn[1].state, 10);
  EXPECT_EQ(drawn[1].text, u"###");
  EXPECT_EQ(drawn[1].rect.left, 3);
  // The drawn text starts at the inner edit's top, so it doesn't jump when focus swaps one for the
  // other.
  EXPECT_EQ(drawn[1].rect.top, e.edit->InnerEdit()->Top());
}

TEST(KytEdit, SkinnedFramesComeFromTheLinkedElementAndTheirStateAndFollowTheBackground) {
  for (bool masked : {false, true}) {
    EditForm e;
    e.f.Skin(EditSkin("TKytEdit", masked));
    e.edit->SetSkinContainer(e.f.container);
    ASSERT_NE(e.edit->Element(), nullptr);
    EXPECT_EQ(e.edit->FaceColor(), kFrameFace);
    EXPECT_EQ(e.edit->ActiveFaceColor(), kFrameActiveFace);
    const int h = e.edit->Height();
    // Column 4 is the last of the 5 wide corner, clear of the black and grey mask columns 0 and 1,
    // so masked and plain skins give the same colour.
    EXPECT_EQ(e.At(4, 1), FramePictureColor(0)) << masked;       // top-left corner
    EXPECT_EQ(e.At(100, 1), FramePictureColor(4)) << masked;     // top edge
    // The right corner starts at 120 - 4 = 116, so 118 is its column 2, again under the white part
    // of the mask.
    EXPECT_EQ(e.At(118, h - 1), FramePictureColor(3)) << masked;  // bottom-right corner
    EXPECT_EQ(e.At(100, h / 2), kFrameFace) << masked;
    if (masked) {
      EXPECT_EQ(e.At(0, 1), kFormColor);  // a black mask shows the parent
      const TColor blend = e.At(1, 1), picture = FramePictureColor(0);
      for (int shift : {0, 8, 16}) {
        // Grey must mix both colours, so each channel lies strictly between form and picture,
        // whichever of the two is larger.
        const int mixed = (blend >> shift) & 0xFF, low = std::min((kFormColor >> shift) & 0xFF, (picture >> shift) & 0xFF),
                  high = std::max((kFormColor >> shift) & 0xFF, (picture >> shift) & 0xFF);
        EXPECT_TRUE(mixed > low && mixed < high) << std::hex << blend;
      }
      // The control keeps its copy of the parent's background, so recolouring the form alone
      // changes nothing. The refresh message and a move each make it fetch the background anew.
      e.f.form->SetColor(0x00A000);
      EXPECT_EQ(e.At(0, 1), kFormColor);  // kept until told
      e.edit->Perform(MSG_REFRESHBKGRND, 0, 0);
      EXPECT_EQ(e.At(0, 1), 0x00A000);
      e.f.form->SetColor(0x0000B0);
      e.edit->Perform(WM_MOVE, 0, 0);
      EXPECT_EQ(e.At(0, 1), 0x0000B0);
    }
    e.edit->Perform(CM_MOUSEENTER, 0, 0);
    // An active piece is the normal one's index plus 8.
    EXPECT_EQ(e.At(4, 1), FramePictureColor(8));
    EXPECT_EQ(e.At(100, h / 2), kFrameActiveFace);

    delete e.f.container;  // the skin goes with it
    // The delete leaves this pointer dangling, so it is cleared by hand. The edit has to drop its
    // own references and fall back to the plain frame.
    e.f.container = nullptr;
    EXPECT_EQ(e.edit->Element(), nullptr);
    EXPECT_EQ(e.edit->SkinContainer(), nullptr);
    e.edit->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(e.At(0, 0), Rgb(clBtnShadow));
  }
}

TEST(KytEdit, AnElementWithoutAWholeFrameLinkCountsAsNone) {
  // The three ways to fail: no link at all, 15 pictures where a plain frame needs 16, and 31 where
  // a masked one needs 32.
  const std::vector<std::vector<kytskin::ElementSpec>> skins = {
      {ControlElement("TKytEdit", {2, 1}, "")},
      {ControlElement("TKytEdit", {2, 1}, "KytFrame"), FrameElement("KytFrame", false, 15)},
      {ControlElement("TKytEdit", {2, 1}, "KytFrame"), FrameElement("KytFrame", true, 31)},
  };
  for (const auto& skin : skins) {
    EditForm e;
    e.f.Skin(skin);
    e.edit->SetSkinContainer(e.f.container);
    EXPECT_EQ(e.edit->Element(), nullptr);
    EXPECT_EQ(e.At(0, 0), Rgb(clBtnShadow));
    // The edit stays in the container's list even though it found no usable element.
    const auto& listed = e.f.container->Components;
    EXPECT_NE(std::find(listed.begin(), listed.end(), static_cast<TKytSkinnableComponent*>(e.edit)), listed.end());
  }
}
