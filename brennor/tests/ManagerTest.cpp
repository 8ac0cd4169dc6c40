/*
 * Drives the start window through its buttons, keys, pop-up menu and registry values, and checks
 * what it shows and stores. Nine buttons are refilled for each category from a table of task
 * numbers, and each button carries its task in Tag. The favourites are a global list of nine
 * numbers, with 0 for an empty place. Showing the window for the first time ends the splash and
 * starts a one-shot timer, which makes further windows that the fixture has to delete.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "brennor/Main.h"
#include "brennor/Manager.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/Run.h"
#include "brennor/tests/BrennorTesting.h"
#include "platform/com/Com.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinMenus.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Clock.h"
#include "platform/win/InstanceChannel.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbregistry.h"

namespace {

// Installs its own clock, so timers become due when a test advances it and not with real time.
class ManagerTest : public BrennorTest {
 protected:
  // The first timer tick makes the task window, with its engines over a drives folder of the test.
  void SetUp() override {
    BrennorTest::SetUp();
    setenv("ZORB_DRIVES_DIR", (folder_.Path() + "/drives").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder_.Path() + "/data").c_str(), 1);
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    SetClock(&clock_);
  }
  void TearDown() override {
    // The task window holds engines made under COM, so it has to go before CoUninitialize.
    // Deleting it is harmless in tests that never let the timer tick, as the pointer is null
    // there.
    delete frmMainB;
    CoUninitialize();
    unsetenv("ZORB_DRIVES_DIR");
    unsetenv("XDG_DATA_HOME");
    form_.reset();
    // Handlers set by the tests refer to their local variables, so none may stay behind once a
    // test has returned.
    SetModalFormHandler(u"frmDlg", nullptr);
    delete frmDlg;
    frmDlg = nullptr;
    SetClock(nullptr);
    BrennorTest::TearDown();
  }
  TfrmManager* Open() {
    form_ = std::make_unique<TfrmManager>(nullptr);
    return form_.get();
  }
  // The task numbers the nine positions show (0 hidden), row by row.
  std::vector<int> Shown() {
    std::vector<int> tasks;
    for (int position = 0; position < TasksPerCategory; ++position) {
      // The buttons are numbered down the columns, the positions along the rows. Position 1 (top
      // row, middle) is button 1 % 3 * 3 + 1 / 3 = 3, and position 5 (middle row, right) is button
      // 2 * 3 + 1 = 7.
      TspSkinSpeedButton* button = form_->btnTask[position % 3 * 3 + position / 3];
      tasks.push_back(button->Visible() ? static_cast<int>(button->Tag()) : 0);
    }
    return tasks;
  }
  int Stored(const char16_t* name) {
    // Gives -1 when the value does not exist, which lets a test tell "never written" from a stored
    // number.
    return ZorbRegistry(HKEY_CURRENT_USER, ManagerKey).ReadInteger(name, -1);
  }
  TestClock clock_;
  std::unique_ptr<TfrmManager> form_;
};

TEST_F(ManagerTest, EachCategoryShowsItsTasksRowByRow) {
  TfrmManager* form = Open();
  for (int category = 1; category <= CategoryCount; ++category) {
    // The handler is called directly, so the button is put down by hand first, as a real click
    // would have done.
    form->btnCategory[category - 1]->SetDown(true);
    form->btnCategoryClick(form->btnCategory[category - 1]);
    const auto& positions = Category(category).Positions;
    EXPECT_EQ(Shown(), std::vector<int>(positions.begin(), positions.end())) << category;
    EXPECT_EQ(form->lblCategory->Caption(), String(Category(category).Title)) << category;
  }
  // Tools: three tasks; the hidden buttons keep no caption and no picture.
  for (int i = 3; i < TasksPerCategory; ++i) {
    // The loop above ended on the last category, so its three tasks fill positions 0 to 2 and the
    // rest are hidden. Position 3, for example, is button 1.
    TspSkinSpeedButton* hidden = form->btnTask[i % 3 * 3 + i / 3];
    EXPECT_FALSE(hidden->Visible());
    EXPECT_EQ(hidden->Caption(), u"");
    EXPECT_EQ(hidden->ImageIndex(), -1);
  }
  EXPECT_EQ(form->btnTask[0]->Caption(), u"Erase Disc");
  EXPECT_EQ(form->btnTask[0]->ImageIndex(), NormalPicture(20));
}

TEST_F(ManagerTest, PointingAtATaskNamesAndDescribesIt) {
  TfrmManager* form = Open();
  form->Show();
  TspSkinSpeedButton* button = form->btnTask[3];  // the top row's middle: task 2
  InjectMouse(button, TestMouse::Move, 20, 20);
  EXPECT_EQ(form->lblTask->Caption(), u"Create Data DVD");
  EXPECT_EQ(form->lblTaskDesc->Caption(), u" - Create Data DVD");
  EXPECT_TRUE(form->lblTask->Visible());
  EXPECT_EQ(form->lblTaskDesc->Font()->Color(), clWindowText);
  EXPECT_EQ(button->DefaultFont()->Color(), clBlack);
  EXPECT_EQ(button->ImageIndex(), PointedPicture(2));
  const int width = form->lblTask->Width() + form->lblTaskDesc->Width();
  // The name and the description are centred as one line but never start left of 26: in a client
  // width of 600, a pair 580 wide would start at 10 and is moved to 26.
  EXPECT_EQ(form->lblTask->Left(), std::max(26, (form->ClientWidth() - width) / 2));
  EXPECT_EQ(form->lblTaskDesc->Left(), form->lblTask->Left() + form->lblTask->Width());

  // Moving onto the area around the buttons counts as leaving the task, which brings back the
  // general hint, the plain font colour and the normal picture.
  InjectMouse(form->lblCategory->Parent(), TestMouse::Move, 2, 2);
  EXPECT_FALSE(form->lblTask->Visible());
  EXPECT_EQ(form->lblTaskDesc->Caption(),
            u"Move the mouse cursor over the task below for more info about it");
  EXPECT_EQ(form->lblTaskDesc->Font()->Color(), TColor(10526880));
  EXPECT_EQ(form->lblTaskDesc->Left(), (form->ClientWidth() - form->lblTaskDesc->Width()) / 2);
  EXPECT_EQ(button->DefaultFont()->Color(), TColor(5263440));
  EXPECT_EQ(button->ImageIndex(), NormalPicture(2));
}

TEST_F(ManagerTest, KeysPickTasksAndCategories) {
  TfrmManager* form = Open();
  form->Show();
  form->SetFocus();
  std::vector<LONG_PTR> clicked;
  // Replaces the real handlers, so a click only notes the task number and opens no task.
  for (TspSkinSpeedButton* button : form->btnTask)
    button->OnClick = [&clicked](TObject* Sender) {
      clicked.push_back(static_cast<TComponent*>(Sender)->Tag());
    };
  // With Ctrl a digit presses a task button; without it, a digit picks a category.
  InjectKey('2', {ssCtrl});
  EXPECT_EQ(clicked, std::vector<LONG_PTR>{25});  // btnTask2: the middle row's left button

  InjectKey('3');
  EXPECT_EQ(form->CurrentCategory(), 3);
  EXPECT_TRUE(form->btnCategory[2]->Down());
  InjectKey('3');  // already down: nothing changes
  EXPECT_EQ(form->CurrentCategory(), 3);
  InjectKey(VK_LEFT);  // offered twice by the skin frame, acted on once
  EXPECT_EQ(form->CurrentCategory(), 2);
  EXPECT_TRUE(form->btnCategory[1]->Down());
  EXPECT_FALSE(form->btnCategory[2]->Down());
  InjectKey(VK_LEFT);
  EXPECT_EQ(form->CurrentCategory(), 1);
  // The arrows stop at both ends and do not wrap round: Left stays on 1 and, below, Right stays on
  // 6.
  InjectKey(VK_LEFT);
  EXPECT_EQ(form->CurrentCategory(), 1);
  InjectKey('6');
  InjectKey(VK_RIGHT);
  EXPECT_EQ(form->CurrentCategory(), 6);
}

TEST_F(ManagerTest, TheCategoryIsKeptAcrossRunsAndTheFavoritesNeverWritten) {
  // No such category exists, so the window falls back to 1 and stores that when it is destroyed.
  ZorbRegistry(HKEY_CURRENT_USER, ManagerKey).WriteInteger(u"Category", 9);
  Open();
  EXPECT_EQ(form_->CurrentCategory(), 1);
  EXPECT_TRUE(form_->btnCategory[0]->Down());
  EXPECT_EQ(Favorites, DefaultFavorites);
  form_.reset();
  EXPECT_EQ(Stored(u"Category"), 1);

  ZorbRegistry(HKEY_CURRENT_USER, ManagerKey).WriteInteger(u"Category", 4);
  // Value names count from 1 and the array from 0, so "2" fills Favorites[1]. A place without a
  // value keeps its default, as Favorites[0] shows.
  ZorbRegistry(HKEY_CURRENT_USER, ManagerKey).WriteInteger(u"2", 17);
  Open();
  EXPECT_EQ(form_->CurrentCategory(), 4);
  EXPECT_EQ(Favorites[1], 17);
  EXPECT_EQ(Favorites[0], 1);
  form_.reset();
  EXPECT_EQ(Stored(u"Category"), 4);
  // Destroying the window stored the category but no favourites: the "1" that was never set is
  // still missing.
  EXPECT_EQ(Stored(u"1"), -1);
}

TEST_F(ManagerTest, FavoritesFromThePopUpMenu) {
  TfrmManager* form = Open();
  form->pmTasks->SetPopupComponent(form->btnTask[0]);  // task 1, a favourite
  // The menu is not opened here. The test calls its handler after naming the button that would
  // have been clicked, because the items depend on that button's task.
  form->pmTasks->OnPopup(form->pmTasks);
  EXPECT_FALSE(form->pmiTasksAdd->Enabled());
  EXPECT_TRUE(form->pmiTasksRemove->Enabled());
  EXPECT_FALSE(form->pmiTasksAdd->Visible());  // the user sees "Open Task" alone
  form->pmTasks->OnMenuClose(form->pmTasks);

  Favorites = {1, 2, 3, 0, 0, 0, 0, 0, 0};
  // The task is read from the button's Tag. Removing 2 from 1, 2, 3 closes the gap, so 3 moves up
  // and the zeros stay at the end.
  form->btnTask[3]->SetTag(2);
  form->pmTasks->SetPopupComponent(form->btnTask[3]);
  form->pmiTasksRemove->Click();
  EXPECT_EQ(Favorites, (std::array<TaskNumber, 9>{1, 3, 0, 0, 0, 0, 0, 0, 0}));

  // A full list: the message box says so, and nothing changes.
  Favorites = {1, 2, 3, 25, 26, 35, 13, 14, 4};
  String shown;
  int picture = -1;
  SetModalFormHandler(u"frmDlg", [&](TCustomForm* box) {
    auto* dlg = static_cast<TfrmDlg*>(box);
    shown = dlg->Label1->Caption();
    picture = static_cast<int>(dlg->imgIcon->Tag());
    // Closes the box; otherwise its modal loop would have nothing to end it.
    dlg->MyButton1->Click();
  });
  // Task 5 is not in the list, so Add is enabled even though all nine places are taken. The full
  // list is noticed only on the click.
  form->btnTask[6]->SetTag(5);
  form->pmTasks->SetPopupComponent(form->btnTask[6]);
  form->pmTasks->OnPopup(form->pmTasks);
  EXPECT_TRUE(form->pmiTasksAdd->Enabled());
  form->pmiTasksAdd->Click();
  EXPECT_EQ(shown, u"The Favorite category is completely filled.");
  EXPECT_EQ(picture, 5);  // icon kind 4
  EXPECT_EQ(Favorites, (std::array<TaskNumber, 9>{1, 2, 3, 25, 26, 35, 13, 14, 4}));
}

TEST_F(ManagerTest, ShowingCentresTheWindowFreesTheSplashAndStartsTheTimerOnce) {
  // Stands for the splash of a normal start. Showing the manager frees it and sets the global
  // pointer to null.
  frmRun = new TfrmRun(nullptr);
  frmRun->Show();
  TfrmManager* form = Open();
  EXPECT_EQ(form->Width(), 630);
  EXPECT_EQ(form->Height(), 460);
  EXPECT_EQ(form->Caption(), u"                ");
  form->Show();
  const TRect area = Screen->WorkAreaRect();
  // Centred within the work area: an area 1920 wide would put the left edge at (1920 - 630) / 2 =
  // 645.
  EXPECT_EQ(form->Left(), (area.Width() - 630) / 2);
  EXPECT_EQ(form->Top(), (area.Height() - 460) / 2);
  EXPECT_EQ(frmRun, nullptr);
  EXPECT_TRUE(form->Timer1->Enabled());
  clock_.Advance(60);
  Application->ProcessMessages();
  EXPECT_FALSE(form->Timer1->Enabled());
  // The Tag records that the first tick has been handled, so hiding and showing the window again
  // does not restart the timer.
  EXPECT_EQ(form->Timer1->Tag(), 1);
  EXPECT_NE(frmDlg, nullptr);
  form->Hide();
  form->Show();
  EXPECT_FALSE(form->Timer1->Enabled());

  // While it has its caption, a later start of the program reaches it; once closed, none does.
  EXPECT_TRUE(SignalInstanceChannel(ManagerInstanceChannel.c_str()));
  form->Close();
  EXPECT_EQ(form->Caption(), u"");
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(SignalInstanceChannel(ManagerInstanceChannel.c_str()));
}

}  // namespace
