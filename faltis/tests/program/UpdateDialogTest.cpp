// The update dialog shown as the check shows it: the period it offers and stores, its height
// following the message, the download address it opens, and its skin.

#include <gtest/gtest.h>

#include <algorithm>

#include "BuildPaths.h"
#include "faltis/Update.h"
#include "faltis/Zorbglossa.h"
#include "faltis/tests/program/UpdateTesting.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytskincontainer.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/RichEdit.h"
#include "platform/win/WinUser.h"

namespace {

// Shows the real update dialog and works it as a user would. Show registers a handler, opens the
// dialog and returns its result; the handler reads the form, injects clicks or keys, and ends the
// dialog itself, with Escape or the No button. What has to be checked later is copied out of the
// form inside the handler. The remaining checks look at the registry values the dialog stores on
// closing and at the addresses that reached the opener.
class UpdateDialogTest : public UpdateTest {
 protected:
  void TearDown() override {
    // The handlers refer to local variables of the tests, so none may stay registered after its
    // test.
    SetModalFormHandler(u"frmUpdate", nullptr);
    FreeLanguage();
    UpdateTest::TearDown();
  }
  // The dialog's result, with On run once it is shown.
  static int Show(const update_info& Info, std::function<void(TfrmUpdate*)> On) {
    SetModalFormHandler(u"frmUpdate", [On](TCustomForm* Form) { On(static_cast<TfrmUpdate*>(Form)); });
    return ShowUpdateDialog(u"ZorbFaltis", Info);
  }
  static update_info Info(const String& Message = u"A newer version is ready.", const String& Url = u"") {
    // Machine and user key are the same path, so the values differ only by hive: "IDownload" is
    // under the local machine, the reminder values under the current user.
    return {ProgramKey, ProgramKey, Message, Url};
  }
};

TEST_F(UpdateDialogTest, OffersAWeekAtFirstAndStoresTheChosenPeriod) {
  const struct {
    const char* name;
    std::optional<int> stored;  // "RemaindIndex" before the show
    int choose;                 // -1: leave as shown
    // shownIndex is the selection on opening; index and period are what the registry holds after
    // closing.
    int shownIndex, index, period;
  } cases[] = {
      {"first show", std::nullopt, -1, 1, 1, 7},
      {"never", std::nullopt, 4, 1, 4, -1},
      {"day", 3, 0, 3, 0, 1},
      {"month kept", 2, -1, 2, 2, 30},
      {"three month", 0, 3, 0, 3, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZorbRegistry user(HKEY_CURRENT_USER, ProgramKey);
    // All three values are removed, so what is read after the show was written by this show or by
    // this case.
    user.DeleteValue(u"RemaindIndex");
    user.DeleteValue(u"PeriodCheck");
    user.DeleteValue(u"DataCheck");
    if (c.stored) user.WriteInteger(u"RemaindIndex", *c.stored);
    String shownText;
    const int result = Show(Info(), [&](TfrmUpdate* Form) {
      shownText = Form->cbRemind->Text();
      EXPECT_EQ(Form->cbRemind->ItemIndex(), c.shownIndex);
      EXPECT_EQ(Form->Caption(), u"ZorbFaltis");
      EXPECT_EQ(Form->reMessage->Text(), u"A newer version is ready.");
      // The list positions 0 to 4 stand for periods of 1, 7, 30 and 90 days and -1 for never.
      if (c.choose >= 0) Form->cbRemind->SetItemIndex(c.choose);
      InjectClick(Form->btnNo, 5, 5);
    });
    // This 7 is the result of No, not the seven days of a week. The period is stored although the
    // user declined.
    EXPECT_EQ(result, 7);
    if (!c.stored) EXPECT_EQ(shownText, u"week");
    EXPECT_EQ(UserValue(u"RemaindIndex"), c.index);
    EXPECT_EQ(UserValue(u"PeriodCheck"), c.period);
    EXPECT_EQ(UserValue(u"DataCheck"), kToday);
  }
}

TEST_F(UpdateDialogTest, AfterNeverNoLaterCheckAsks) {
  const int result = Show(Info(), [](TfrmUpdate* Form) {
    Form->cbRemind->SetItemIndex(4);
    // With the focus on Yes, Escape must still count as No and store the choice.
    Form->btnYes->SetFocus();
    InjectKey(VK_ESCAPE);
  });
  EXPECT_EQ(result, 7);
  EXPECT_EQ(UserValue(u"PeriodCheck"), -1);
  THttpStub& stub = Serve({UpdateAnswer(UpdateDocument("9.0.0.0", {{"m", ""}}))});
  // 400 days is beyond the longest period of 90 and the version offered is newer, so only the
  // stored -1 can keep the check from asking.
  UpdateToday = [] { return kToday + 400; };
  Check();
  EXPECT_TRUE(stub.Requests().empty());
}

TEST_F(UpdateDialogTest, TheMessageSetsTheHeightAboveItsMinimum) {
  // Taken from a form that is never shown, before any message could change its height.
  const int designHeight = TfrmUpdate(nullptr).Height();
  int shortPanel = 0, shortForm = 0, longPanel = 0, longForm = 0;
  Show(Info(u"Update."), [&](TfrmUpdate* Form) {
    shortPanel = Form->pnlStep1->Height();
    shortForm = Form->Height();
    InjectKey(VK_ESCAPE);
  });
  // 102 is the panel's minimum, which a single short line does not exceed.
  EXPECT_EQ(shortPanel, 102);
  EXPECT_EQ(shortForm, 167);
  String message;
  for (int i = 0; i < 12; ++i) message += u"Line " + IntToStr(i) + u" of what the new version brings.\n";
  Show(Info(message), [&](TfrmUpdate* Form) {
    longPanel = Form->pnlStep1->Height();
    longForm = Form->Height();
    // The whole text has room, and the buttons stay below the panel.
    EXPECT_GE(Form->reMessage->Top() + Form->reMessage->Height(), 12 * 13);
    EXPECT_GT(Form->btnYes->Top(), Form->pnlStep1->Top() + longPanel);
    EXPECT_LE(Form->btnYes->Top() + Form->btnYes->Height(), Form->ClientHeight());
    // The bottom row side by side, inside the form.
    const TControl* row[] = {Form->lblCheck, Form->cbRemind, Form->btnYes, Form->btnNo};
    for (int i = 0; i + 1 < 4; ++i) EXPECT_LE(row[i]->Left() + row[i]->Width(), row[i + 1]->Left());
    EXPECT_LE(Form->btnNo->Left() + Form->btnNo->Width(), Form->ClientWidth());
    InjectKey(VK_ESCAPE);
  });
  EXPECT_GT(longPanel, 102);
  // The form grows by exactly what the panel has above 102: a panel of 180 would make it 78 higher
  // than designed.
  EXPECT_EQ(longForm, designHeight + longPanel - 102);
}

TEST_F(UpdateDialogTest, EnterOpensTheDownloadAddressAndKeepsTheDialog) {
  const int result = Show(Info(u"m", u"https://example.com/get?v=1.3.2.0&lang=en"), [](TfrmUpdate* Form) {
    // The focus is on No to show that Enter means the download whichever button has it.
    Form->btnNo->SetFocus();
    InjectKey(VK_RETURN);
    EXPECT_TRUE(Form->Visible());
    EXPECT_EQ(Form->ModalResult(), mrNone);
    InjectKey(VK_ESCAPE);
  });
  EXPECT_EQ(result, 7);
  // One call with one argument: the address arrives whole, its "?" and "&" included.
  EXPECT_EQ(Opened(1), (std::vector<std::vector<std::string>>{{"https://example.com/get?v=1.3.2.0&lang=en"}}));
}

TEST_F(UpdateDialogTest, OnlyHttpsAddressesReachTheOpener) {
  const struct {
    const char16_t* url;
    const char16_t* fallback;  // "IDownload"
    const char* opened;        // "" for nothing
  } cases[] = {
      {u"https://example.com/a", u"https://example.com/b", "https://example.com/a"},
      {u"file:///bin/sh", u"https://example.com/b", "https://example.com/b"},
      {u"javascript:x", u"", ""},
      {u"", u"http://example.com/plain", ""},
      {u"https://example.com/a\nb", u"", ""},
      {u"https:///etc/passwd", u"", ""},
      {u"", u"HTTPS://example.com/c", "HTTPS://example.com/c"},
  };
  std::vector<std::vector<std::string>> expected;
  Show(Info(), [&](TfrmUpdate* Form) {
    for (const auto& c : cases) {
      // Written for each case, also when empty, so that no case falls back on the address of the
      // one before.
      ZorbRegistry(HKEY_LOCAL_MACHINE, ProgramKey).WriteString(u"IDownload", c.fallback);
      Form->SetInfo(Info(u"m", c.url));
      InjectClick(Form->btnYes, 5, 5);
      if (*c.opened) expected.push_back({c.opened});
    }
    // Last, one that opens: whatever was wrongly opened before would most likely be there by then.
    Form->SetInfo(Info(u"m", u"https://example.com/last"));
    InjectClick(Form->btnYes, 5, 5);
    expected.push_back({"https://example.com/last"});
    InjectKey(VK_ESCAPE);
  });
  // The opener runs apart for each address: they may finish in any order.
  auto opened = Opened(expected.size());
  std::sort(opened.begin(), opened.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(opened, expected);
  // The part before the x's has 20 characters, so 2050 in all are refused while the 2048 of the
  // next line are still accepted.
  EXPECT_FALSE(IsDownloadAddress(u"https://example.com/" + String(2030, u'x')));
  EXPECT_TRUE(IsDownloadAddress(u"https://example.com/" + String(2028, u'x')));
}

TEST_F(UpdateDialogTest, TheSkinComesFromTheProgramKey) {
  ZorbRegistry(HKEY_CURRENT_USER, ProgramKey)
      .WriteString(u"SkinPath", Utf8ToString(ZORB_BINARY_DIR "/bin/resources/skins/Default/Default.skn"));
  Show(Info(), [](TfrmUpdate* Form) {
    EXPECT_TRUE(Form->SkinContainer->GetValid());
    InjectKey(VK_ESCAPE);
  });
  // Without this the second show would find the valid skin under the program key again and say
  // nothing about the other place.
  ZorbRegistry(HKEY_CURRENT_USER, ProgramKey).DeleteValue(u"SkinPath");
  ZorbRegistry(HKEY_CURRENT_USER, u"").WriteString(u"SkinPath", Utf8ToString(ZORB_BINARY_DIR "/bin/resources/skins/Default/Default.skn"));
  Show(Info(), [](TfrmUpdate* Form) {
    EXPECT_FALSE(Form->SkinContainer->GetValid());  // not at the top of the hive
    InjectKey(VK_ESCAPE);
  });
}

}  // namespace
