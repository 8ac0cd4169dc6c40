/*
 * Tests the About box: its version text, the credits and licence documents, and the buttons that
 * switch between them. A handler for FormAbout runs while the box is open, copies its state into
 * seen_, lets during_ act on it and then closes it. The tests vary which documents can be found,
 * through the resource folder and a registry value, and check seen_ afterwards. The last test
 * calls SetDocuments directly, without showing the box.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "brennor/Formabout.h"
#include "brennor/tests/StartedTesting.h"
#include "kyt-media/KytDocumentView.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/AppEvnts.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "shared/Zorbheader.h"

namespace {

// What the About box showed when it opened.
struct AboutSeen {
  // Tells a box that never opened from one that opened with everything off.
  bool shown = false;
  String caption, version;
  bool credits = false, licence = false, view = false;
  String document;
  bool running = false;
};

// The view runs the named document from its start: the text just below the view.
void KytDocumentViewRunsFrom(TFormAbout* About, const String& Name) {
  TKytDocumentView* view = About->KytDocumentView;
  EXPECT_TRUE(view->Running());
  EXPECT_NE(view->FileName().find(Name), String::npos);
  EXPECT_EQ(view->ScrollPosition(), -view->Height());
}

class AboutTest : public StartedTest {
 protected:
  void SetUp() override {
    StartedTest::SetUp();
    std::ofstream(folder_.Path() + "/licence.rtf") << "{\\rtf1\\ansi Licence\\par}";
    // The box is freed once it closes, so its state has to be copied here, while it is still open.
    SetModalFormHandler(u"FormAbout", [this](TCustomForm* form) {
      auto* about = static_cast<TFormAbout*>(form);
      seen_.shown = true;
      seen_.caption = about->Caption();
      seen_.version = about->labVersion->Caption();
      seen_.credits = about->btnCredits->Enabled();
      seen_.licence = about->btnLicense->Enabled();
      seen_.view = about->KytDocumentView->Enabled();
      seen_.document = about->KytDocumentView->FileName();
      seen_.running = about->KytDocumentView->Running();
      // Runs after the copying, so what a test does to the box does not change seen_.
      if (during_) during_(about);
      // Ends the modal loop; without it the click that opened the box would not return.
      about->btnCloseClick(about->btnClose);
    });
  }
  void TearDown() override {
    SetModalFormHandler(u"FormAbout", nullptr);
    StartedTest::TearDown();
  }
  void Licence(bool Present) {
    // An absent licence is written as an empty string, which replaces the path an earlier round
    // may have stored.
    MyRegistry(MakerKey, HKEY_LOCAL_MACHINE)
        .WriteString(u"PathToLicence",
                     Present ? Utf8ToString(folder_.Path() + "/licence.rtf") : String());
  }
  // The program's resources without "About.rtf".
  void NoCredits() {
    // A new folder with nothing in it, so the lookup finds no credits there.
    const std::string resources = folder_.Path() + "/resources";
    std::filesystem::create_directories(resources);
    setenv("ZORB_RESOURCE_DIR", resources.c_str(), 1);
  }
  AboutSeen seen_;
  std::function<void(TFormAbout*)> during_;
};

TEST_F(AboutTest, TheBoxShowsTheCreditsOrTheLicenceOrNothing) {
  Start();
  struct Case {
    const char* name;
    bool credits, licence;
  };
  // The order matters: NoCredits redirects the resource folder for the following rounds too, so
  // the case with credits has to come first.
  for (const Case& c : {Case{"both", true, true}, Case{"licence only", false, true},
                        Case{"neither", false, false}}) {
    SCOPED_TRACE(c.name);
    if (!c.credits) NoCredits();
    Licence(c.licence);
    seen_ = {};
    Click(29);
    ASSERT_TRUE(seen_.shown);
    EXPECT_EQ(FormAbout, nullptr);  // freed after each showing
    EXPECT_EQ(seen_.caption, u"About Zorb Brennor");
    EXPECT_EQ(seen_.version, u"Version  3.5.5.408");
    EXPECT_EQ(seen_.credits, c.credits);
    EXPECT_EQ(seen_.licence, c.licence);
    // One document is enough for the view: with the licence alone it is enabled and runs that one.
    EXPECT_EQ(seen_.view, c.credits || c.licence);
    EXPECT_EQ(seen_.running, c.credits || c.licence);
    if (c.credits)
      EXPECT_NE(seen_.document.find(u"About.rtf"), String::npos);
    else if (c.licence)
      EXPECT_NE(seen_.document.find(u"licence.rtf"), String::npos);
    EXPECT_TRUE(manager_->Ready());
  }
}

TEST_F(AboutTest, TheHelpButtonOpensTheBoxAndItsButtonsRestartTheirDocuments) {
  Start();
  Licence(true);
  during_ = [](TFormAbout* about) {
    KytDocumentViewRunsFrom(about, u"About.rtf");
    about->btnLicenseClick(about->btnLicense);
    KytDocumentViewRunsFrom(about, u"licence.rtf");
    about->btnCreditsClick(about->btnCredits);
    KytDocumentViewRunsFrom(about, u"About.rtf");
    // Forty notches of the wheel in one direction would drive the speed ever lower if it had no
    // limit; it has to stop at -30.
    for (int notch = 0; notch < 40; ++notch) about->FormMouseWheel(-120);
    EXPECT_GE(about->KytDocumentView->ScrollSpeed(), -30);
  };
  manager_->btnHelp->Click();
  EXPECT_TRUE(seen_.shown);
}

TEST_F(AboutTest, SetDocumentsKeepsThePathForAFolderOrAMissingFile) {
  TFormAbout about(nullptr);
  const String licence = Utf8ToString(folder_.Path() + "/licence.rtf");
  // A usable pair first, so that the next call has something to lose. There the folder is offered
  // as credits and a missing file as licence, and both old paths must survive.
  about.SetDocuments(licence, licence);
  about.SetDocuments(Utf8ToString(folder_.Path()), Utf8ToString(folder_.Path() + "/none.rtf"));
  EXPECT_EQ(about.CreditsPath(), licence);
  EXPECT_EQ(about.LicencePath(), licence);
}

}  // namespace
