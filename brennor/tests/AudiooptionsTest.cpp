// The audio options window: the speed list and its default, the stored choices with Cancel, the
// cache folder shared with the burn options, and a media change marking the speeds stale.

#include <filesystem>
#include <fstream>

#include "brennor/Audiooptions.h"
#include "brennor/Burnoptions.h"
#include "brennor/tests/AudioTesting.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/ModalFormsTesting.h"

namespace {

class AudiooptionsTest : public AudioTest {
 protected:
  // The only drive, writing CDs at `Speeds` times.
  void SpeedsDrive(const std::string& Speeds) {
    ASSERT_EQ(Drive("create --letter W --blank CD-R"), 0);
    std::ofstream(DrivesFolder() + "/drive1/drive.ini", std::ios::app) << "CDSpeeds=" << Speeds << "\n";
  }
  // Shows the window as the settings command does; `During` looks at it once its speeds are read.
  int Show(const std::function<void(TfrmAudioOptions*)>& During, int Result = mrOk) {
    SetModalFormHandler(u"frmAudioOptions", [&](TCustomForm* form) {
      auto* options = static_cast<TfrmAudioOptions*>(form);
      listedOnShow_ = options->cmbSpeed->Items()->Strings(0);
      options->Timer1Timer(options);
      if (During) During(options);
      options->SetModalResult(Result);
    });
    return frmAudioOptions->ShowModal();
  }
  std::vector<String> Speeds() {
    std::vector<String> texts;
    for (int i = 0; i < frmAudioOptions->cmbSpeed->Items()->Count(); ++i)
      texts.push_back(frmAudioOptions->cmbSpeed->Items()->Strings(i));
    return texts;
  }
  SHORT SpeedNum() {
    SHORT value = -1;
    frame_->writer->DefaultInterface()->get_writeSpeedNum(&value);
    return value;
  }
  String listedOnShow_;
};

TEST_F(AudiooptionsTest, TheDefaultSpeedIsTheFastestUpTo16Times) {
  SpeedsDrive("4,8,16,24,48");
  Frame();
  Show(nullptr);
  EXPECT_EQ(listedOnShow_, u"Detect...");
  EXPECT_EQ(Speeds(), (std::vector<String>{u"48 x", u"24 x", u"16 x", u"8 x", u"4 x"}));
  EXPECT_EQ(frmAudioOptions->cmbSpeed->ItemIndex(), 2);
  EXPECT_EQ(SpeedNum(), 2);  // entry i is speed number count - i - 1
  // The same drive and disc: the list stays and is not read again.
  Show(nullptr);
  EXPECT_EQ(listedOnShow_, u"48 x");
  // Another disc marks the list stale.
  InsertAudio("CD-RW");
  Show(nullptr);
  EXPECT_EQ(listedOnShow_, u"Detect...");
}

TEST_F(AudiooptionsTest, SpeedsAllAbove16TimesTakeTheFirstEntry) {
  SpeedsDrive("24,32,48");
  Frame();
  Show(nullptr);
  EXPECT_EQ(Speeds(), (std::vector<String>{u"48 x", u"32 x", u"24 x"}));
  EXPECT_EQ(frmAudioOptions->cmbSpeed->ItemIndex(), 0);
  EXPECT_EQ(SpeedNum(), 2);
}

TEST_F(AudiooptionsTest, CancelPutsBackWhatWasShownAndStoresIt) {
  Frame();
  const std::string chosen = folder_.Path() + "/cache";
  std::filesystem::create_directories(chosen);
  // OK keeps the choices; the burn options show the same cache folder next.
  Show([&](TfrmAudioOptions* options) {
    options->rbDAO->SetChecked(true);
    options->rbTAO->SetChecked(false);
    options->chbCache->SetChecked(false);
    options->edCache->SetText(Utf8ToString(chosen));
  });
  String shownByBurnOptions;
  SetModalFormHandler(u"frmBurnOptions", [&](TCustomForm* form) {
    shownByBurnOptions = static_cast<TfrmBurnOptions*>(form)->edCache->Text();
    form->SetModalResult(mrCancel);
  });
  frmBurnOptions->ShowModal();
  EXPECT_EQ(shownByBurnOptions, Utf8ToString(chosen));
  // Cancel restores the mode, the cache box and the folder as shown.
  Show(
      [&](TfrmAudioOptions* options) {
        EXPECT_TRUE(options->rbDAO->Checked());
        EXPECT_FALSE(options->chbCache->Checked());
        EXPECT_FALSE(options->edCache->Enabled());
        options->rbTAO->SetChecked(true);
        options->rbDAO->SetChecked(false);
        options->chbCache->SetChecked(true);
        options->edCache->SetText(frmAudioOptions->defaultCacheFolder);
      },
      mrCancel);
  EXPECT_TRUE(frmAudioOptions->rbDAO->Checked());
  EXPECT_FALSE(frmAudioOptions->rbTAO->Checked());
  EXPECT_FALSE(frmAudioOptions->chbCache->Checked());
  EXPECT_EQ(frmAudioOptions->edCache->Text(), Utf8ToString(chosen));
  Show([&](TfrmAudioOptions* options) {
    EXPECT_TRUE(options->rbDAO->Checked());
    EXPECT_EQ(options->edCache->Text(), Utf8ToString(chosen));
  });
  // A stored folder that went away falls back to the default.
  std::filesystem::remove_all(chosen);
  Show([&](TfrmAudioOptions* options) {
    EXPECT_EQ(options->edCache->Text(), options->defaultCacheFolder);
  });
}

}  // namespace
