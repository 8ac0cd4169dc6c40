/*
 * Drives one-line edits, memos and masked edits through injected keys and direct property calls,
 * then checks their text, selection and events. The fixture shows a form, and a helper puts a
 * control on it and gives it the focus, which is how injected keys find it. Typed text thus takes
 * the whole key path, while SetText and the clipboard methods act on the control itself. The last
 * two tests grab the control into a bitmap and judge its frame and its selection by pixel colours.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

class Edits : public ::testing::Test {
 protected:
  void SetUp() override {
    InitVclTesting();
    form->SetBounds(0, 0, 300, 200);
    form->Show();
  }
  // The form owns the control, so a test deletes it only to be rid of it early. The focus comes
  // after the parent, and it matters because InjectKey names no target.
  template <class T>
  T* Make() {
    auto* edit = new T(form.get());
    edit->SetParent(form.get());
    edit->SetFocus();
    return edit;
  }
  static void Type(const String& text) {
    for (char16_t c : text) {
      // The virtual key of a letter is its capital's code, so u'a' goes out as key 0x41 with the
      // text u"a". Other characters use their own code as the key, which is right for digits.
      const WORD key = c >= u'a' && c <= u'z' ? static_cast<WORD>(c - u'a' + 'A') : static_cast<WORD>(c);
      InjectKey(key, {}, String(1, c));
    }
  }
  // gtest builds a new fixture object for each test, so no control or text carries over.
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
};

TEST_F(Edits, TypingGoesThroughKeyEventsAndChangesFollowEveryText) {
  TEdit* edit = Make<TEdit>();
  std::vector<String> changes;
  edit->OnChange = [&](TObject*) { changes.push_back(edit->Text()); };
  edit->OnKeyPress = [](TObject*, char16_t& key) {
    // Zeroing the key drops the character before it reaches the text, so the x causes no change
    // event either.
    if (key == u'x') key = 0;  // refused
  };
  Type(u"axb");
  EXPECT_EQ(edit->Text(), u"ab");
  InjectKey(VK_LEFT);
  // The caret went from 2 to 1, so Backspace takes the a and leaves the b.
  InjectKey(VK_BACK, {}, u"\b");
  EXPECT_EQ(edit->Text(), u"b");
  edit->SetText(u"set");
  // Setting the text from code raises OnChange just as typing does.
  EXPECT_EQ(changes, (std::vector<String>{u"a", u"ab", u"b", u"set"}));
  EXPECT_TRUE(edit->Modified());

  // "set" uses three of the four units, so the first z fits and the other two are dropped.
  edit->SetMaxLength(4);
  edit->SetSelStart(3);
  Type(u"zzz");
  EXPECT_EQ(edit->Text(), u"setz");
  edit->SetReadOnly(true);
  InjectKey(VK_BACK, {}, u"\b");
  Type(u"q");
  EXPECT_EQ(edit->Text(), u"setz");
}

// A handler that completes typed text sets the edit's text and selection from inside OnChange.
TEST_F(Edits, TextSetInsideOnChangeOfATypedChangeReachesTheEditor) {
  TEdit* edit = Make<TEdit>();
  std::vector<String> changes;
  edit->OnChange = [&](TObject*) {
    changes.push_back(edit->Text());
    // SetText raises OnChange again while this call is still running. The inner call sees "alpha"
    // and returns here, which ends the recursion and puts "alpha" second in the list.
    if (edit->Text() != u"a") return;
    edit->SetText(u"alpha");
    edit->SetSelStart(1);
    edit->SetSelLength(4);
  };
  Type(u"a");
  EXPECT_EQ(edit->Text(), u"alpha");
  // The selection covers "lpha", so the x typed next must leave "ax". An editor that still held
  // the typed "a" with its old caret would give another text.
  EXPECT_EQ(edit->SelStart(), 1);
  EXPECT_EQ(edit->SelLength(), 4);
  Type(u"x");  // replaces the selection in the editor
  EXPECT_EQ(edit->Text(), u"ax");
  EXPECT_EQ(changes, (std::vector<String>{u"a", u"alpha", u"ax"}));
}

TEST_F(Edits, ALookChangeKeepsTheCaretAndTheSelection) {
  TEdit* edit = Make<TEdit>();
  edit->SetText(u"a longer text");
  edit->SetSelStart(2);
  edit->SetSelLength(6);
  // Each reapplies the look: size, colour, read-only and password character.
  edit->SetWidth(edit->Width() + 30);
  edit->SetColor(clYellow);
  edit->SetReadOnly(true);
  edit->SetPasswordChar(0);
  EXPECT_EQ(edit->SelStart(), 2);
  EXPECT_EQ(edit->SelLength(), 6);
}

TEST_F(Edits, KeysAOneLineEditIgnoresAreHeardOnceAndGoNoFurther) {
  TEdit* edit = Make<TEdit>();
  edit->SetText(u"abc");
  std::vector<WORD> heard;
  // The handler leaves the key as it is, so it swallows nothing; a key delivered twice would show
  // as a second entry.
  edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { heard.push_back(key); };
  InjectKey(VK_UP);
  InjectKey(VK_PRIOR);
  EXPECT_EQ(heard, (std::vector<WORD>{VK_UP, VK_PRIOR}));
  EXPECT_EQ(edit->Text(), u"abc");
}

TEST_F(Edits, SelectionClipboardAndUndo) {
  TEdit* edit = Make<TEdit>();
  edit->SetText(u"hello world");
  edit->SetSelStart(6);
  edit->SetSelLength(5);
  EXPECT_EQ(edit->SelText(), u"world");
  edit->CutToClipboard();
  EXPECT_EQ(edit->Text(), u"hello ");
  ASSERT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  edit->SetSelStart(0);
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), u"worldhello ");
  // Five units went in at position 0, so the caret ends behind them at 5.
  EXPECT_EQ(edit->SelStart(), 5);
  EXPECT_TRUE(edit->CanUndo());
  edit->Undo();
  EXPECT_EQ(edit->Text(), u"hello ");
  // Dropping the undo history must leave the text alone.
  edit->ClearUndo();
  EXPECT_FALSE(edit->CanUndo());
  EXPECT_EQ(edit->Text(), u"hello ");
  edit->SelectAll();
  EXPECT_EQ(edit->SelLength(), 6);
  InjectKey('C', {ssCtrl});  // Ctrl+C copies the selection
  // Moving the caret to the end drops the selection, so the paste appends "hello " instead of
  // replacing it.
  edit->SetSelStart(6);
  InjectKey('V', {ssCtrl});
  EXPECT_EQ(edit->Text(), u"hello hello ");
}

TEST_F(Edits, MemoLinesAreItsCrLfText) {
  TMemo* memo = Make<TMemo>();
  memo->Lines()->Add(u"first");
  memo->Lines()->Add(u"second");
  // Each added line brings its own CR LF, and the break after the last one does not count as a
  // further line.
  EXPECT_EQ(memo->Text(), u"first\r\nsecond\r\n");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  memo->Lines()->SetStrings(1, u"2nd");
  EXPECT_EQ(memo->Lines()->Strings(1), u"2nd");
  // Positions count the line break as two units.
  memo->SetSelStart(7);
  // "first" takes 5 units and its break 2, so position 7 is the start of the second line.
  Type(u"x");
  EXPECT_EQ(memo->Lines()->Strings(1), u"x2nd");
  // The caret stands behind the x, so Return splits "x2nd" in two and makes a third line.
  InjectKey(VK_RETURN, {}, u"\r");
  EXPECT_EQ(memo->Text(), u"first\r\nx\r\n2nd\r\n");
  memo->SetWantReturns(false);
  InjectKey(VK_RETURN, {}, u"\r");
  EXPECT_EQ(memo->Lines()->Count(), 3);
  InjectKey(VK_TAB, {}, u"\t");
  EXPECT_EQ(memo->Lines()->Strings(1), u"x");  // Tab moves on unless WantTabs
}

TEST_F(Edits, MaskedEditsFillInputPositionsAndSkipLiterals) {
  // The mask's second field tells whether Text() keeps the literals, and its third is the
  // character shown in unfilled positions. In the last row, 0 and _ make typed 123 show as 12:3_
  // while Text() gives "123 ", without the colon and with a space for the gap.
  struct Case {
    const char16_t* mask;
    const char16_t* empty;
    const char16_t* typed;
    const char16_t* shown;
    const char16_t* value;
  } cases[] = {
      {u"!99:99:99.999;1;0", u"00:00:00.000", u"123456789", u"12:34:56.789", u"12:34:56.789"},
      {u"!99:99:99;1;0", u"00:00:00", u"1234", u"12:34:00", u"12:34:00"},
      {u"!99:99;1;0", u"00:00", u"5", u"50:00", u"50:00"},
      {u"99:99;0;_", u"__:__", u"123", u"12:3_", u"123 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask, c.mask + std::char_traits<char16_t>::length(c.mask)));
    TMaskEdit* edit = Make<TMaskEdit>();
    edit->SetEditMask(c.mask);
    EXPECT_EQ(edit->EditText(), c.empty);
    edit->SetSelStart(0);
    Type(c.typed);
    EXPECT_EQ(edit->EditText(), c.shown);
    EXPECT_EQ(edit->Text(), c.value);
    delete edit;
  }
  TMaskEdit* edit = Make<TMaskEdit>();
  edit->SetEditMask(u"!99:99;1;0");
  edit->SetText(u"12:34");
  // Position 3 lies right behind the colon, so Backspace steps over it and turns the 2 at position
  // 1 into the fill character 0.
  edit->SetSelStart(3);
  InjectKey(VK_BACK, {}, u"\b");  // the literal is passed over
  EXPECT_EQ(edit->EditText(), u"10:34");
  edit->SetSelStart(0);
  InjectKey(VK_DELETE, {}, u"\x7f");  // Qt's text for Delete is not typed
  EXPECT_EQ(edit->EditText(), u"00:34");
}

}  // namespace

TEST_F(Edits, WithoutCtl3DTheFrameIsOneFlatPixel) {
  TEdit* edit = Make<TEdit>();
  edit->SetBounds(10, 10, 80, 22);
  edit->SetColor(clWhite);
  // Grabs anew on each call, so it sees the current look. Coordinates are the control's own: with
  // a height of 22 the bottom row is 21.
  auto frameAt = [&](int x, int y) {
    std::unique_ptr<TBitmap> shot(GrabControl(edit));
    return shot->Canvas()->Pixels(x, y);
  };
  // Sunken: the outer ring's bottom is the highlight, the second ring's top the dark shadow.
  EXPECT_EQ(ColorToRGB(frameAt(40, 21)), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(ColorToRGB(frameAt(40, 1)), ColorToRGB(cl3DDkShadow));
  edit->SetCtl3D(false);
  EXPECT_FALSE(edit->Ctl3D());
  EXPECT_EQ(ColorToRGB(frameAt(40, 0)), ColorToRGB(clWindowFrame));
  EXPECT_EQ(ColorToRGB(frameAt(40, 21)), ColorToRGB(clWindowFrame));
  EXPECT_EQ(ColorToRGB(frameAt(40, 1)), ColorToRGB(clWhite));  // the text's face from the second pixel
}

// A memo without the focus shows its selection only with HideSelection off.
TEST_F(Edits, AMemoShowsItsSelectionWithoutTheFocusOnlyWithHideSelectionOff) {
  TMemo* memo = Make<TMemo>();
  memo->SetBounds(10, 10, 120, 60);
  memo->SetColor(clWhite);
  memo->SetText(u"WWWWWWWW");
  // Making this edit takes the focus from the memo, which is why the memo gets it back below.
  TEdit* other = Make<TEdit>();
  other->SetBounds(10, 100, 80, 22);
  EXPECT_TRUE(memo->HideSelection());
  // The selection's background is the one coloured thing: text and frame are grey.
  auto highlighted = [&] {
    std::unique_ptr<TBitmap> shot(GrabControl(memo));
    for (int y = 0; y < shot->Height(); ++y)
      for (int x = 0; x < shot->Width(); ++x) {
        const COLORREF c = ColorToRGB(shot->Canvas()->Pixels(x, y));
        // COLORREF keeps red in the low byte and blue in bits 16 to 23. A grey gives a difference
        // of 0, and the casts to int let a reddish pixel go negative instead of wrapping to a
        // large unsigned value.
        if (static_cast<int>(c >> 16 & 0xFF) - static_cast<int>(c & 0xFF) > 60) return true;  // blue over red
      }
    return false;
  };
  memo->SetFocus();
  memo->SelectAll();
  EXPECT_TRUE(highlighted());
  other->SetFocus();
  EXPECT_FALSE(highlighted());
  // The selection outlives the loss of focus and only its drawing goes, so this brings it back
  // without another SelectAll.
  memo->SetHideSelection(false);
  EXPECT_TRUE(highlighted());
  memo->SetHideSelection(true);
  EXPECT_FALSE(highlighted());
}
