/*
 * Opens each kind of message box and checks its buttons, icon, layout and result. A box is modal,
 * so the tests cannot look at it after the call: a handler registered for frmDlg runs while the
 * box is up, copies its layout into shown_ and then presses something to close it. The expected
 * positions are fixed numbers that depend on how many buttons are visible, whether there is a
 * check box, and how long the text is.
 */
#include "brennor/Mymessagedlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "brennor/tests/BrennorTesting.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/win/WinUser.h"

namespace {

// A copy of what the box looked like, since the tests compare it only after the box has closed.
struct Shown {
  std::vector<String> captions;  // of the visible buttons, 1 to 3
  std::vector<int> lefts;
  int top = 0;
  int clientHeight = 0;
  int picture = -1;
};

class MymessagedlgTest : public BrennorTest {
 protected:
  void TearDown() override {
    SetModalFormHandler(u"frmDlg", nullptr);
    BrennorTest::TearDown();
  }
  // Runs `show`; the box is read, then `answer` closes it.
  int Run(const std::function<int()>& show, const std::function<void(TfrmDlg*)>& answer) {
    // The handler holds references to the arguments of this call, so it is good only while show()
    // runs. Each call replaces it and TearDown removes the last one.
    SetModalFormHandler(u"frmDlg", [&](TCustomForm* form) {
      auto* box = static_cast<TfrmDlg*>(form);
      // Clears the previous box's values first; the captions and positions would otherwise pile up
      // from call to call.
      shown_ = {};
      for (TspSkinButton* button : {box->MyButton1, box->MyButton2, box->MyButton3}) {
        if (!button->Visible()) continue;
        shown_.captions.push_back(button->Caption());
        shown_.lefts.push_back(button->Left());
        shown_.top = button->Top();
      }
      shown_.clientHeight = box->ClientHeight();
      shown_.picture = static_cast<int>(box->imgIcon->Tag());
      answer(box);
    });
    return show();
  }
  // Presses visible button `index` (0-based) of set `set`.
  int Press(int set, std::size_t index) {
    return Run([&] { return ShowMessageBox(u"Zorb Brennor", u"Text", 1, set, 0, u""); },
               [&](TfrmDlg* box) {
                 // Counts visible buttons only, so an index matches the captions in the table.
                 // at() throws for an index past the last one.
                 std::vector<TspSkinButton*> visible;
                 for (TspSkinButton* button : {box->MyButton1, box->MyButton2, box->MyButton3})
                   if (button->Visible()) visible.push_back(button);
                 InjectClick(visible.at(index), 10, 10);
               });
  }
  Shown shown_;
};

TEST_F(MymessagedlgTest, TheTenButtonSets) {
  struct Case {
    int set;
    std::vector<String> captions;
    std::vector<int> results;
  };
  const Case cases[] = {
      {1, {u"OK", u"Cancel"}, {1, 2}},           {2, {u"Yes", u"No"}, {6, 7}},
      {3, {u"Yes", u"No", u"Cancel"}, {6, 7, 2}}, {4, {u"OK"}, {1}},
      {5, {u"Continue"}, {2}},                    {6, {u"Retry", u"Cancel"}, {1, 2}},
      {7, {u"Skip", u"Skip all", u"Cancel"}, {6, 10, 2}}, {8, {u"Continue", u"Cancel"}, {1, 2}},
      {9, {u"OK", u"Help"}, {1, 4}},              {10, {u"OK", u"Skip all"}, {1, 5}},
  };
  // Indexed by the number of buttons: one sits at 126, two at 73 and 179, three at 20, 127 and
  // 235. The empty entry only fills index 0.
  const std::vector<int> lefts[] = {{}, {126}, {73, 179}, {20, 127, 235}};
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < c.results.size(); ++i) {
      EXPECT_EQ(Press(c.set, i), c.results[i]) << "set " << c.set << " button " << i;
      EXPECT_EQ(shown_.captions, c.captions) << c.set;
      EXPECT_EQ(shown_.lefts, lefts[c.captions.size()]) << c.set;
      EXPECT_EQ(shown_.top, 124);
    }
    // Escape gives 2 in every set, even where no button does: Yes and No in set 2 give 6 and 7.
    EXPECT_EQ(Run([&] { return ShowMessageBox(u"Zorb Brennor", u"Text", 1, c.set, 0, u""); },
                  [](TfrmDlg*) { InjectKey(VK_ESCAPE); }),
              2)
        << c.set;
  }
}

TEST_F(MymessagedlgTest, IconKindsPickTheirPictures) {
  // Each row is an icon kind and the picture it must show. The kinds do not map in order, and both
  // 1 and 7 show picture 2.
  const int pictures[][2] = {{2, 0}, {3, 1}, {4, 5}, {5, 4}, {6, 3}, {1, 2}, {7, 2}};
  for (const auto& row : pictures) {
    const int kind = row[0];
    Run([&] { return ShowMessageBox(u"Zorb Brennor", u"Text", kind, 4, 0, u""); }, [](TfrmDlg* box) { box->MyButton1->Click(); });
    EXPECT_EQ(shown_.picture, row[1]) << kind;
  }
}

TEST_F(MymessagedlgTest, TheCheckBoxTellsWhatTheUserChose) {
  // Passed by reference and used both ways: 2 shows the check box ticked, and 1 comes back because
  // the handler unticks it.
  std::int16_t state = 2;
  bool ticked = false;
  const int result = Run([&] { return ShowMessageBoxEx(u"Zorb Brennor", u"Text", 1, 4, state, u"Do not show again", 0, u""); },
                         [&](TfrmDlg* box) {
                           ticked = box->chInFuture->Checked();
                           box->chInFuture->SetChecked(false);
                           box->MyButton1->Click();
                         });
  EXPECT_TRUE(ticked);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(state, 1);
  // The check box moves the buttons down by 19, from 124 to 143, but adds only 13 to the height of
  // 158.
  EXPECT_EQ(shown_.top, 143);
  EXPECT_EQ(shown_.clientHeight, 158 + 13);

  // With 0 and no caption there is no check box: the height stays at 158 and the value comes back
  // unchanged.
  std::int16_t none = 0;
  Run([&] { return ShowMessageBoxEx(u"Zorb Brennor", u"Text", 1, 4, none, u"", 0, u""); }, [](TfrmDlg* box) { box->MyButton1->Click(); });
  EXPECT_EQ(none, 0);
  EXPECT_EQ(shown_.clientHeight, 158);
}

// The results run the other way round from set 1: here the first button gives 2 and the second 1.
// An empty second caption hides that button, and the first then takes the single-button place at
// 126.
TEST_F(MymessagedlgTest, OwnedBoxesGiveTwoForTheFirstButton) {
  EXPECT_EQ(Run([] { return ShowOwnedMessageBox(nullptr, u"Zorb Brennor", u"Text", 1, u"OK", u"", 0, u""); },
                [](TfrmDlg* box) { box->MyButton1->Click(); }),
            2);
  EXPECT_EQ(shown_.captions, std::vector<String>{u"OK"});
  EXPECT_EQ(shown_.lefts, std::vector<int>{126});
  EXPECT_EQ(Run([] { return ShowOwnedMessageBox(nullptr, u"Zorb Brennor", u"Text", 1, u"Stop", u"Go on", 0, u""); },
                [](TfrmDlg* box) { box->MyButton2->Click(); }),
            1);
}

TEST_F(MymessagedlgTest, ALongMessageGrowsTheBox) {
  String text;
  for (int i = 0; i < 40; ++i) text += u"A message that takes many lines. ";
  Run([&] { return ShowMessageBox(u"Zorb Brennor", text, 1, 4, 0, u""); }, [](TfrmDlg* box) { box->MyButton1->Click(); });
  EXPECT_GT(shown_.clientHeight, 158);
  // The buttons move down by exactly what the box gained: at a height of 258 they would be at 224.
  EXPECT_EQ(shown_.top, 124 + shown_.clientHeight - 158);
}

TEST_F(MymessagedlgTest, TheLinkOpensItsAddressAndCloses) {
  const TempFolder folder;
  const std::string script = folder.Native("opener"), record = folder.Native("opened");
  // The script writes to a second name and then renames it, so the reading loop below finds either
  // no file or the whole address.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << ".new' && mv '" << record << ".new' '" << record << "'\n";
  ::chmod(script.c_str(), 0755);
  setenv("ZORB_OPENER", script.c_str(), 1);
  const int result = Run([] { return ShowLinkMessageBox(u"Zorb Brennor", u"Text", 1, 4, 0, u"More", u"https://example.org/a", u""); },
                         [](TfrmDlg* box) {
                           EXPECT_TRUE(box->lblLink->Visible());
                           InjectClick(box->lblLink, 5, 5);
                         });
  // The environment is shared by the whole process, so the setting must not reach later tests.
  unsetenv("ZORB_OPENER");
  EXPECT_EQ(result, 2);
  std::string opened;
  // Tries up to 500 times with 10 ms between, about 5 seconds in all, and stops as soon as there
  // is text.
  for (int tries = 0; tries < 500 && opened.empty(); ++tries) {  // the opener runs on its own
    std::ifstream(record) >> opened;
    if (opened.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(opened, "https://example.org/a");
}

}  // namespace
