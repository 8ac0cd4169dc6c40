// The message box as a caller sees it: buttons in their fixed order with their results, the size
// fitted to the text, the kinds' icons and captions, Escape, translated button texts, the keys
// built-in English mode records, and the links that open.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "BuildPaths.h"
#include "faltis/Zorbglossa.h"
#include "faltis/Zorblanguage.h"
#include "faltis/Zorbmessagedlg.h"
#include "faltis/tests/program/FaltisTesting.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytmaskedimage.h"
#include "kyt/Kytpanel.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/Colors.h"
#include "platform/win/WinUser.h"

using namespace ZorbLanguage;

namespace {

// Shows the real message box through ShowMessageDlg and inspects it from a modal form handler
// while it is open. Show installs the handler, passes the box to the test's callback and returns
// the box's result, so checks on buttons, size, icons and texts run inside the callback. Language
// tests write a language file, load it with InitLanguage and must call FreeLanguage before loading
// another. TearDown clears the handler, the language and the resource folder setting, so no test
// leaks into the next.
class MessageDlgTest : public FaltisTest {
 protected:
  void SetUp() override {
    FaltisTest::SetUp();
    // The resources are read from the source tree, and the setting must be in place before a box
    // is built.
    setenv("ZORB_RESOURCE_DIR", ZORB_SOURCE_DIR "/resources", 1);
  }
  void TearDown() override {
    unsetenv("ZORB_RESOURCE_DIR");
    // The handler holds a callback that captures a test's local variables by reference, so it must
    // not outlive the test.
    SetModalFormHandler(u"frmMessageDlg", nullptr);
    FreeLanguage();
    FaltisTest::TearDown();
  }
  // The result of a box whose shown state On inspects and answers.
  int Show(const String& Text, int Kind, unsigned Buttons, std::function<void(TfrmMessageDlg*)> On) {
    // ShowMessageDlg does not return until the box is done, so the callback has to be installed
    // first. On is captured by value, which keeps it alive for as long as the handler is
    // installed.
    SetModalFormHandler(u"frmMessageDlg", [On](TCustomForm* Form) {
      EXPECT_EQ(frmMessageDlg, Form);
      On(static_cast<TfrmMessageDlg*>(Form));
    });
    const int result = ShowMessageDlg(Text, TMsgDlgType(Kind), TMsgDlgButtons::FromBits(Buttons), nullptr);
    // The global pointer names the box only while it is shown and is null again afterwards.
    EXPECT_EQ(frmMessageDlg, nullptr);
    return result;
  }
  static std::vector<String> Captions(TfrmMessageDlg* Box) {
    std::vector<String> captions;
    for (TKytButton* button : Box->ButtonList()) captions.push_back(button->Caption());
    return captions;
  }
};

TEST_F(MessageDlgTest, ButtonsComeInTheirFixedOrderAndCloseWithTheirResults) {
  // Each bit asks for one button, but the row does not follow the bit order. 0x000B is bits 0, 1
  // and 3: Yes, No and Cancel. No to all is bit 8, yet it comes fourth in the full row.
  struct Case {
    unsigned bits;
    std::vector<String> captions;
    std::vector<int> results;
  };
  const Case cases[] = {
      {0x000B, {u"Yes", u"No", u"Cancel"}, {6, 7, 2}},
      {0x0102, {u"No", u"No to all"}, {7, 9}},
      {0x07FF,
       {u"Yes", u"Yes to all", u"No", u"No to all", u"OK", u"Cancel", u"Abort", u"Retry", u"Ignore", u"Help", u"All"},
       {6, 10, 7, 9, 1, 2, 3, 4, 5, 11, 8}},
  };
  for (const Case& c : cases) {
    // A click closes the box, so it is shown once more for each button to test each result.
    for (size_t i = 0; i < c.results.size(); ++i) {
      SCOPED_TRACE(testing::Message() << std::hex << c.bits << " button " << i);
      const int result = Show(u"Save the changes?", 3, c.bits, [&](TfrmMessageDlg* Box) {
        EXPECT_EQ(Captions(Box), c.captions);
        InjectClick(Box->ButtonList()[i], 10, 10);
      });
      EXPECT_EQ(result, c.results[i]);
    }
  }
}

TEST_F(MessageDlgTest, EscapeAndAnEmptyButtonSetGiveTwo) {
  // The only button is OK, whose result is 1, so 2 shows that Escape cancels rather than pressing
  // the button.
  EXPECT_EQ(Show(u"Done.", 2, 0x0004, [](TfrmMessageDlg*) { InjectKey(VK_ESCAPE); }), 2);
  EXPECT_EQ(Show(u"Done.", 2, 0x0000, [](TfrmMessageDlg* Box) {
              EXPECT_TRUE(Box->ButtonList().empty());
              InjectKey(VK_ESCAPE);
            }),
            2);
}

TEST_F(MessageDlgTest, TheButtonRowWidensTheBoxAndIsCentred) {
  Show(u"Six.", 3, 0x003F, [](TfrmMessageDlg* Box) {
    // Each button takes 81 pixels and a gap of 5, with one more gap at the end: 6 * 86 + 5 = 521.
    EXPECT_EQ(Box->ClientWidth(), 521);
    ASSERT_EQ(Box->ButtonList().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
      TKytButton* button = Box->ButtonList()[i];
      EXPECT_EQ(button->Left(), 5 + 86 * int(i));
      EXPECT_EQ(button->Width(), 81);
      EXPECT_EQ(button->Height(), 25);
      // Each half is rounded down by itself: 21 - 12 = 9, where (42 - 25) / 2 would give 8.
      EXPECT_EQ(button->Top(), 42 / 2 - 25 / 2);
    }
  });
  Show(u"One.", 2, 0x0004, [](TfrmMessageDlg* Box) {
    TKytButton* ok = Box->ButtonList()[0];
    // The row of one button is 81 pixels with a gap of 5 on both sides, 91 in all; the row is
    // centred and the button starts after its first gap.
    EXPECT_EQ(ok->Left(), (Box->pnlBtns->ClientWidth() - 91) / 2 + 5);
  });
}

TEST_F(MessageDlgTest, TheBoxFitsItsSizeToTheText) {
  // The box as designed, before any text: the outer size the text changes.
  TfrmMessageDlg designed(nullptr);
  const int width = designed.Width(), height = designed.Height();
  struct Size {
    int width, height, lines;
    TRect text;
  };
  // The sizes are copied inside the callback because the box is gone once Show returns.
  const auto measure = [&](const String& Text) {
    Size size{};
    Show(Text, 0, 0x0004, [&](TfrmMessageDlg* Box) {
      size = {Box->Width(), Box->Height(), int(Box->edMsg->Perform(EM_GETLINECOUNT, 0, 0)), Box->edMsg->BoundsRect()};
    });
    return size;
  };
  // A short line narrows the box to its limits.
  const Size tiny = measure(u"OK");
  EXPECT_EQ(tiny.width, 280);
  EXPECT_EQ(tiny.height, 140);
  // A line a little shorter than the text area takes off its width and that over the aspect.
  const Size line = measure(u"The project was saved in a new folder.");
  EXPECT_EQ(line.lines, 1);
  const int d = width - line.width;
  EXPECT_GT(d, 0);
  EXPECT_LT(line.width, width);
  // The quotient is cut, not rounded: a box narrower by 50 loses 25 in height, from 25.4.
  EXPECT_EQ(height - line.height, static_cast<int>(d / 1.96875));
  // Many lines make the box taller and wide enough for its height, up to its limits.
  String text;
  for (int i = 0; i < 8; ++i) text += u"This line of the message is long enough to wrap in the text area. ";
  const Size tall = measure(text);
  EXPECT_GT(tall.height, height);
  // The width follows the height until the limit: a height of 300 needs at least 590, while 400
  // would need 787 and is held at 640.
  EXPECT_GE(tall.width, std::min(640, static_cast<int>(tall.height * 1.96875)));
  EXPECT_LE(tall.width, 640);
  EXPECT_LE(tall.height, 480);
  // Six doublings turn the 8 sentences into 512, enough to reach both upper limits.
  for (int i = 0; i < 6; ++i) text += text;
  const Size huge = measure(text);
  EXPECT_EQ(huge.width, 640);
  EXPECT_EQ(huge.height, 480);
}

TEST_F(MessageDlgTest, KindsShowTheirIconAndCaption) {
  // Kind 5 has no caption of its own and shows the application's title.
  Application->SetTitle(u"Zorb Faltis");
  const std::vector<std::pair<int, String>> kinds = {
      {0, u"Warning"}, {1, u"Error"}, {2, u"Information"}, {3, u"Confirmation"}, {5, u"Zorb Faltis"}};
  for (const auto& entry : kinds) {
    const int kind = entry.first;
    const String caption = entry.second;
    SCOPED_TRACE(kind);
    Show(u"Text", kind, 0x0004, [&](TfrmMessageDlg* Box) {
      EXPECT_EQ(Box->Caption(), caption);
      // Kinds from 4 up are stored as 4, the kind without an icon.
      EXPECT_EQ(Box->Kind(), kind < 4 ? kind : 4);
      // Ordered by kind, which the names do not follow: imgMessDlg5 belongs to kind 2 and
      // imgMessDlg3 to kind 3.
      TKytMaskedImage* icons[] = {Box->imgMessDlg1, Box->imgMessDlg2, Box->imgMessDlg5, Box->imgMessDlg3};
      for (int i = 0; i < 4; ++i) {
        // For kind 5 no index matches, so all four icons must be hidden.
        EXPECT_EQ(icons[i]->Visible(), i == kind) << i;
        EXPECT_EQ(icons[i]->Picture()->Width(), 48) << i;
      }
      if (kind < 4) {
        EXPECT_EQ(icons[kind]->Top(), (Box->pnlMain->Height() - 48) / 2);
        EXPECT_EQ(Box->edMsg->Left(), 64);
      } else {
        // Without an icon the text starts at 10 instead of 64 and keeps a margin of 10 on both
        // sides.
        EXPECT_EQ(Box->edMsg->Left(), 10);
        EXPECT_EQ(Box->edMsg->Width(), Box->pnlMain->Width() - 20);
      }
      // Without a skin the box keeps its design colours.
      EXPECT_EQ(Box->Color(), clBtnFace);
      EXPECT_EQ(Box->pnlMain->Color(), clWhite);
      EXPECT_EQ(Box->edMsg->Color(), clWhite);
      EXPECT_FALSE(Box->AlphaBlendTimer->Enabled());
    });
  }
}

TEST_F(MessageDlgTest, ATranslatedKeyShowsAndEnglishModeRecordsEveryKey) {
  const String path = folder_ / "Language.xml";
  {
    LanguageSet set;
    Language* language = new Language;
    language->CodePage = u"de";
    RootElement* box = new RootElement;
    box->Name = u"frmMessageDlg";
    for (const auto& [key, text] : {std::pair{u"btnYes", u"Ja"}, std::pair{u"msgCaptionConfirm", u"Bestätigung"}}) {
      Element* element = new Element;
      element->Name = key;
      element->Caption = text;
      box->Add(element);
    }
    language->Add(box);
    set.Add(language);
    ASSERT_TRUE(set.Save(path));
  }
  InitLanguage(path, 0, false);
  Show(u"Speichern?", 3, 0x0003, [](TfrmMessageDlg* Box) {
    // The file translates btnYes but not btnNo, so the second button falls back to its built-in
    // English text.
    EXPECT_EQ(Captions(Box), (std::vector<String>{u"Ja", u"No"}));
    EXPECT_EQ(Box->Caption(), u"Bestätigung");
  });
  FreeLanguage();

  // As a 16-bit number 0x8000 is -32768, which selects built-in English instead of a language from
  // the file. The same path is used, so the recorded keys take the place of the German ones.
  InitLanguage(path, std::int16_t(0x8000), false);
  Show(u"Save?", 3, 0x0003, [](TfrmMessageDlg*) {});
  FreeLanguage();
  LanguageSet set;
  ASSERT_TRUE(set.Load(path, -1));
  ASSERT_EQ(set.Count(), 1);
  ASSERT_EQ(set.Get(0)->Count(), 1);
  const RootElement* box = set.Get(0)->Get(0);
  EXPECT_EQ(box->Name, u"frmMessageDlg");
  EXPECT_EQ(box->ClassName, u"TfrmMessageDlg");
  std::vector<String> keys;
  // Only the message texts are compared; children of other classes are passed over.
  for (int i = 0; i < box->Count(); ++i)
    if (box->Get(i)->ClassName == u"TMsg") keys.push_back(box->Get(i)->Name + u"=" + box->Get(i)->Caption);
  // All 24 keys are recorded in this fixed order, although the box showed only Yes and No.
  EXPECT_EQ(keys, (std::vector<String>{
                      u"msgCaptionInfo=Information", u"msgCaptionConfirm=Confirmation", u"msgCaptionWarning=Warning",
                      u"msgCaptionError=Error", u"btnYes=Yes", u"btnNo=No", u"btnOk=OK", u"btnCancel=Cancel",
                      u"btnAbort=Abort", u"btnRetry=Retry", u"btnIgnore=Ignore", u"btnError=Error Report",
                      u"btnAll=All", u"btnNoToAll=No to all", u"btnYesToAll=Yes to all", u"btnHelp=Help",
                      u"btnSave=Save", u"btnSaveAll=Save all", u"btnSaveAs=Save as...", u"btnNotSave=Not save",
                      u"btnOpen=Open", u"btnOpenFolder=Open folder...",
                      u"msgShowAgain=Don't show this message again", u"msgTimer=(%1)"}));
}

// Presses along the first line of the text until a press lands on the link (it selects it).
bool PressLink(TfrmMessageDlg* Box) {
  // Where the link starts depends on the font and the words before it, so the row is searched in
  // steps of 3 pixels.
  for (int x = 2; x < Box->edMsg->Width(); x += 3) {
    InjectMouse(Box->edMsg, TestMouse::Down, x, 6);
    InjectMouse(Box->edMsg, TestMouse::Up, x, 6);
    if (Box->edMsg->SelLength() > 0) return true;
  }
  return false;
}

TEST_F(MessageDlgTest, OnlyWebAndMailLinksOpen) {
  for (const char16_t* text : {u"See file:///etc/passwd", u"See https://zorb.example/help?a=1 now"}) {
    Show(text, 2, 0x0004, [](TfrmMessageDlg* Box) {
      // Both links must really be hit; otherwise the file link would seem refused just because it
      // was missed.
      EXPECT_TRUE(PressLink(Box));
      InjectKey(VK_ESCAPE);
    });
  }
  const auto opened = Opened(1);
  ASSERT_EQ(opened.size(), 1u);
  // The query is kept and the word after the link is left out.
  EXPECT_EQ(opened[0], (std::vector<std::string>{"https://zorb.example/help?a=1"}));
}

}  // namespace
