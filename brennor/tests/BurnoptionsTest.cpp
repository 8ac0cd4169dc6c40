/*
 * Tests the burn options window and the multisession notice by playing the user: a handler
 * registered under a form's name runs when that form is shown modally, changes or checks its
 * controls, and ends the show. Afterwards the tests look at the controls, the registry, the folder
 * tree and the writer. The options form is one global object that is shown again and again, so
 * what one show leaves behind is part of the next one's starting state.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "brennor/Burnoptions.h"
#include "brennor/DiscTypes.h"
#include "brennor/Multisession.h"
#include "brennor/tests/CompilationTesting.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/StringList.h"
#include "shared/Zorbheader.h"

namespace {

class BurnoptionsTest : public CompilationTest {
 protected:
  // The handlers capture by reference the arguments of helper calls that have already returned, so
  // both names are cleared before the base class tears down the rest.
  void TearDown() override {
    SetModalFormHandler(u"frmBurnOptions", nullptr);
    SetModalFormHandler(u"frmMultisession", nullptr);
    CompilationTest::TearDown();
  }
  // Shows the options as "Settings..." does; Look runs while they are shown.
  int ShowOptions(const std::function<void(TfrmBurnOptions*)>& Look, int Result = mrOk) {
    // Result is set after Look has run, so a modal result that Look sets itself would be
    // overwritten.
    SetModalFormHandler(u"frmBurnOptions", [&](TCustomForm* form) {
      Look(static_cast<TfrmBurnOptions*>(form));
      form->SetModalResult(Result);
    });
    return frmBurnOptions->ShowModal();
  }
  // The task opened with a blank medium of Disc in the drive.
  void OpenWith(TaskNumber Task, const std::string& Disc) {
    // Prepares the window once per test, then puts the medium in before the task opens, so the
    // task finds it there.
    if (!window_) Prepared();
    Insert(Disc);
    Open(Task);
  }
  // The pre-burn role: the confirm button pressed.
  int ConfirmOptions(const std::function<void(TfrmBurnOptions*)>& Before) {
    // The button's caption puts the form in its pre-burn role. It is set before the show and put
    // back to OK afterwards, because the form outlives the call and a later plain show would
    // inherit it.
    frmBurnOptions->btnBurn->SetCaption(frmBurnOptions->confirmText);
    // No modal result is set here: what ShowModal returns comes from the button's own click code,
    // including any question it asks on the way.
    SetModalFormHandler(u"frmBurnOptions", [&](TCustomForm* form) {
      auto* options = static_cast<TfrmBurnOptions*>(form);
      Before(options);
      options->btnBurnClick(options->btnBurn);
    });
    const int result = frmBurnOptions->ShowModal();
    frmBurnOptions->btnBurn->SetCaption(u"OK");
    return result;
  }
};

// With the unit 1350, 2025 gives 1.5 and 21600 keeps its zero as 16.0. The other units give whole
// numbers: 4321 / 176.4 is about 24.5 and is shown as 24.
TEST(SpeedText, DVDSpeedsKeepOneDecimalAndOthersAreWhole) {
  const struct {
    long value;
    double unit;
    const char16_t* text;
  } rows[] = {{2025, 1350, u"1.5 x"}, {21600, 1350, u"16.0 x"}, {7056, 176.4, u"40 x"},
              {4321, 176.4, u"24 x"},  {8990, 4495, u"2 x"}};
  for (const auto& row : rows) EXPECT_EQ(SpeedText(row.value, row.unit), row.text) << row.value;
}

TEST_F(BurnoptionsTest, TheTaskAndTheMediumDecideWhatCanBeChosen) {
  // The order of the rows matters, because they share one form and one registry: the BD-R row
  // switches to UDF, and both rows after it expect to find UDF still checked.
  const struct {
    TaskNumber task;
    const char* disc;
    bool toImage;
    bool jolietEnabled, udfEnabled, udfChecked, finalizeEnabled, finalizeChecked, verifyVisible,
        speedEnabled;
  } rows[] = {
      // A boot CD: Joliet only.
      {13, "CD-R", false, true, false, false, true, false, true, true},
      // A BD-R: UDF only, closed after the burn.
      {3, "BD-R", false, false, false, true, false, true, true, true},
      // An image file: no speeds, no verification, nothing to finalize; UDF as the BD-R left it
      // stored.
      {1, "CD-R", true, true, true, true, false, false, false, false},
      // The next show for a disc shows Verify again.
      {1, "CD-R", false, true, true, true, true, false, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.task) + " " + row.disc);
    Open(row.task);
    Insert(row.disc);
    window_->toImageFile = row.toImage;
    // Every show ends with Cancel, which stores the state as shown; that is how the UDF choice of
    // the BD-R reaches the image row.
    ShowOptions([&](TfrmBurnOptions* options) {
      EXPECT_EQ(options->rbJoliet->Enabled(), row.jolietEnabled);
      EXPECT_EQ(options->rbUDF->Enabled(), row.udfEnabled);
      EXPECT_EQ(options->rbUDF->Checked(), row.udfChecked);
      EXPECT_EQ(options->rbJoliet->Checked(), !row.udfChecked);
      EXPECT_EQ(options->chbFinalize->Enabled(), row.finalizeEnabled);
      EXPECT_EQ(options->chbFinalize->Checked(), row.finalizeChecked);
      EXPECT_EQ(options->chVerify->Visible(), row.verifyVisible);
      EXPECT_EQ(options->cmbSpeed->Enabled(), row.speedEnabled);
    }, mrCancel);
  }
}

TEST_F(BurnoptionsTest, CancelPutsBackWhatWasShownAndStoresIt) {
  OpenWith(1, "CD-R");
  ShowOptions([](TfrmBurnOptions* options) {
    options->edLabel->SetText(u"Holiday");
    options->chVerify->SetChecked(true);
    options->chbFinalize->SetChecked(true);
    options->chbCache->SetChecked(false);
    options->rbUDF->SetChecked(true);
  }, mrCancel);
  EXPECT_EQ(frmBurnOptions->edLabel->Text(), u"My Disc");
  EXPECT_FALSE(frmBurnOptions->chVerify->Checked());
  EXPECT_FALSE(frmBurnOptions->chbFinalize->Checked());
  EXPECT_TRUE(frmBurnOptions->chbCache->Checked());
  EXPECT_TRUE(frmBurnOptions->rbJoliet->Checked());
  MyRegistry stored(BurningOptionsKey, HKEY_CURRENT_USER);
  // Each default passed here is the opposite of the expected value, so a value that was never
  // stored fails the check. Structure is true for Joliet and false for UDF.
  EXPECT_FALSE(stored.ReadBool(u"Verify", true));
  EXPECT_TRUE(stored.ReadBool(u"Structure", false));
  EXPECT_TRUE(stored.ReadBool(u"Cache", false));
}

TEST_F(BurnoptionsTest, SettingsRoundTripThroughTheRegistryAndTheLabelReachesTheTree) {
  OpenWith(1, "CD-R");
  const String cache = MakeFolder("cache");
  {
    // The folder is stored before the first show, which has to pick it up from the registry.
    MyRegistry stored(BurningOptionsKey, HKEY_CURRENT_USER);
    stored.WriteString(u"CachePath", cache);
  }
  ShowOptions([&](TfrmBurnOptions* options) {
    EXPECT_EQ(options->edCache->Text(), cache);
    options->edLabel->SetText(u"Holiday");
    options->chVerify->SetChecked(true);
    options->chbFinalize->SetChecked(true);
    options->chbCache->SetChecked(false);
    // The click code is called directly, and the folder button has to follow the cache box while
    // the window is still open.
    options->chbCacheClick(options->chbCache);
    EXPECT_FALSE(options->btnCache->Enabled());
    options->rbUDF->SetChecked(true);
    options->rbJoliet->SetChecked(false);
  });
  EXPECT_EQ(window_->tvFolders->Items()->GetFirstNode()->Text(), u"Holiday");
  // Removes the stored folder between the two shows, so the second one has to fall back to the
  // default.
  std::filesystem::remove_all(Source("cache"));
  ShowOptions([&](TfrmBurnOptions* options) {
    EXPECT_TRUE(options->chVerify->Checked());
    EXPECT_TRUE(options->chbFinalize->Checked());
    EXPECT_FALSE(options->chbCache->Checked());
    EXPECT_TRUE(options->rbUDF->Checked());
    // A cache folder that went is replaced by the temporary folder.
    EXPECT_EQ(options->edCache->Text(), options->defaultCacheFolder);
  });
  MyRegistry stored(BurningOptionsKey, HKEY_CURRENT_USER);
  // The fallback has to be stored as well, not just displayed.
  EXPECT_EQ(stored.ReadString(u"CachePath", u""), frmBurnOptions->defaultCacheFolder);
  EXPECT_FALSE(stored.ReadBool(u"Structure", true));
}

TEST_F(BurnoptionsTest, ADriveChangeListsDetectFirstAndThenTheDrivesSpeeds) {
  OpenWith(2, "DVD-R");
  // No drive has the number -1, so the next show treats its speed list as belonging to another
  // drive.
  frmBurnOptions->speedListDrive = -1;
  ShowOptions([](TfrmBurnOptions* options) {
    ASSERT_EQ(options->cmbSpeed->Items()->Count(), 1);
    EXPECT_EQ(options->cmbSpeed->Items()->Strings(0), u"Detect...");
    // Calling the timer's code by hand replaces the Detect... entry with the real speeds without
    // waiting for the timer.
    options->Timer1Timer(options->Timer1);
  });
  TStrings* speeds = frmBurnOptions->cmbSpeed->Items();
  ASSERT_GT(speeds->Count(), 1);
  EXPECT_EQ(frmBurnOptions->cmbSpeed->ItemIndex(), 0);
  for (int i = 0; i < speeds->Count(); ++i) {
    const String text = speeds->Strings(i);
    // The fourth character from the end is the decimal point: in "16.0 x", six characters long, it
    // is at index 2.
    EXPECT_EQ(text.substr(text.size() - 4, 1), u".") << StringToUtf8(text);
  }
  // The fastest is chosen: the writer's last speed number.
  SHORT count = 0, chosen = -1;
  window_->writer->DefaultInterface()->get_writeSpeedCount(&count);
  window_->writer->DefaultInterface()->get_writeSpeedNum(&chosen);
  // The list runs from fastest to slowest while the writer numbers its speeds the other way: with
  // three speeds, entry 0 is number 2.
  EXPECT_EQ(chosen, count - 1);
  // The same drive keeps its list.
  ShowOptions([&](TfrmBurnOptions* options) {
    // A list marked stale would show the single Detect... entry here instead.
    EXPECT_EQ(options->cmbSpeed->Items()->Count(), count);
  });
}

TEST_F(BurnoptionsTest, UDFForAnMP3CDAsksAndYesSwitchesToJoliet) {
  OpenWith(5, "CD-R");
  // Queued before the show, because the question comes up inside the button's click code.
  answers_ = {6};
  ConfirmOptions([](TfrmBurnOptions* options) {
    options->rbJoliet->SetChecked(false);
    options->rbUDF->SetChecked(true);
  });
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, frmBurnOptions->msgUDFWarning);
  EXPECT_TRUE(frmBurnOptions->rbJoliet->Checked());
  EXPECT_FALSE(frmBurnOptions->rbUDF->Checked());
}

TEST_F(BurnoptionsTest, TheMultisessionNoticeNamesTheDiscAndItsAnswersDecide) {
  OpenWith(2, "DVD+R");
  // Yes goes on with the disc left open, No goes on but turns finalizing on, and Cancel gives up
  // the burn.
  const struct {
    int answer;
    int result;
    bool finalize;
  } rows[] = {{mrYes, mrOk, false}, {mrNo, mrOk, true}, {mrCancel, mrCancel, false}};
  for (const auto& row : rows) {
    String message;
    // This handler must be in place before ConfirmOptions, since the notice opens on top of the
    // options window while that is still being shown.
    SetModalFormHandler(u"frmMultisession", [&](TCustomForm* form) {
      message = static_cast<TfrmMultisession*>(form)->lblMessage->Caption();
      form->SetModalResult(row.answer);
    });
    bool finalize = true;
    const int result = ConfirmOptions([](TfrmBurnOptions* options) {
      options->chbFinalize->SetChecked(false);
      options->rbJoliet->SetChecked(false);
      options->rbUDF->SetChecked(true);
    });
    finalize = frmBurnOptions->chbFinalize->Checked();
    // Finding the text at position 0 makes this a starts-with check; the rest of the message is
    // not compared.
    EXPECT_EQ(message.rfind(u"You are about to record a multisession 'DVD+R' disc.", 0), 0u)
        << StringToUtf8(message);
    EXPECT_EQ(result, row.result) << row.answer;
    // After Cancel the state of the finalize box is not checked, as no burn follows.
    if (row.result == mrOk) EXPECT_EQ(finalize, row.finalize) << row.answer;
  }
  // The notice is gone after each use, and its global pointer is null again.
  EXPECT_EQ(frmMultisession, nullptr);
}

TEST_F(BurnoptionsTest, TheNoticeClosesWithEscapeAndGrowsForALongerMessage) {
  Open(2);
  int height = 0;
  int buttonTop = 0;
  SetModalFormHandler(u"frmMultisession", [&](TCustomForm* form) {
    auto* notice = static_cast<TfrmMultisession*>(form);
    height = notice->ClientHeight();
    buttonTop = notice->btnCancel->Top();
    // The handler sets no modal result, so the mrCancel expected below has to come from the Escape
    // key.
    InjectKey(VK_ESCAPE);
  });
  EXPECT_EQ(ShowMultisessionNotice(dtDVDMinusRDL, window_.get()), mrCancel);
  EXPECT_EQ(MultisessionDiscName(dtDVDMinusRDL), u"DVD-R Dual Layer");
  // A translation that needs more lines pushes the buttons down by what it adds.
  const int designed = height;
  const int designedTop = buttonTop;
  SetModalFormHandler(u"frmMultisession", [&](TCustomForm* form) {
    auto* notice = static_cast<TfrmMultisession*>(form);
    notice->lblMessage->SetCaption(notice->lblMessage->Caption() + u"\n\n\n\n\n\nMore.");
    // The layout is worked out in FormShow, so it is run again after the caption has grown by six
    // line breaks.
    notice->FormShow(notice);
    height = notice->ClientHeight();
    buttonTop = notice->btnCancel->Top();
    EXPECT_GE(notice->pnlTop->Height(),
              notice->lblMessage->Top() + notice->lblMessage->Height());
  });
  ShowMultisessionNotice(dtCDRW, window_.get());
  EXPECT_GT(height, designed);
  // The button must move down by exactly the height the form gained: 90 pixels more height means
  // 90 more in Top.
  EXPECT_EQ(buttonTop - designedTop, height - designed);
}

}  // namespace
