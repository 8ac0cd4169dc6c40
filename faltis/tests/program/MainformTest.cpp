// The main window started as a user starts the program: with no argument, with a project, with a
// corrupt file; the project it shows, the splash and the zoom.

#include <gtest/gtest.h>

#include <fstream>

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Logo.h"
#include "faltis/Mainform.h"
#include "faltis/Selproductdialog.h"
#include "faltis/Updatezorb.h"
#include "faltis/tests/program/FaltisTesting.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytstatusbar.h"
#include "kyt/Kyttabset.h"
#include "platform/com/Apartment.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/rtl/Colors.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

class MainformTest : public FaltisTest {
 protected:
  void SetUp() override {
    FaltisTest::SetUp();
    CoInitialize(nullptr);
    ReadProgramSettings();
    Layers::CreatePainters();
    SelProductDlg = new TSelProductDlg(nullptr);
    MainFrm = new TMainFrm(nullptr);
  }
  void TearDown() override {
    delete MainFrm;
    MainFrm = nullptr;
    delete SelProductDlg;
    SelProductDlg = nullptr;
    Layers::DestroyPainters();
    ShutdownGeneral();
    FaltisTest::TearDown();
  }
  // The first show with these arguments.
  void Start(std::vector<String> arguments) {
    MainFrm->Arguments = std::move(arguments);
    MainFrm->Show();
  }
  std::vector<String> Tabs() const {
    std::vector<String> tabs;
    for (int i = 0; i < MainFrm->ViewTabs->Tabs()->Count(); ++i) tabs.push_back(MainFrm->ViewTabs->Tabs()->Strings(i));
    return tabs;
  }
  String Write(const std::string& name, const String& text) {
    std::ofstream(folder_.Native(name)) << StringToUtf8(text);
    return folder_ / name;
  }
};

TEST_F(MainformTest, WithoutAnArgumentANewSingleCdCase) {
  EXPECT_FALSE(MainFrm->Enabled());
  const int checks = UpdateChecksStarted();
  Start({});
  EXPECT_TRUE(MainFrm->Enabled());
  EXPECT_EQ(MainFrm->Logo, nullptr);
  EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"Untitled\"");
  EXPECT_EQ(MainFrm->StatusBar->Panels()->Items(2)->Text(), u"Project type: Single CD Case");
  EXPECT_EQ(Tabs(), (std::vector<String>{u"Disk", u"Front", u"Back"}));
  EXPECT_EQ(MainFrm->ProductId, 0);
  EXPECT_FALSE(MainFrm->HasProjectPath);
  ASSERT_NE(MainFrm->CurrentLayers, nullptr);
  EXPECT_EQ(MainFrm->CurrentLayers->GetByIndex(0)->GetName(), u"Background");
  EXPECT_NE(MainFrm->CurrentLayers->GetMask(), nullptr);
  EXPECT_EQ(UpdateChecksStarted(), checks + 1);
  EXPECT_EQ(MainFrm->FontSize->Text(), u"20");
}

TEST_F(MainformTest, OneArgumentOpensThatProject) {
  const String path = Write("six.cov", EmptyProjectText(3));
  const int checks = UpdateChecksStarted();
  Start({path});
  EXPECT_TRUE(MainFrm->Enabled());
  EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"six.cov\"");
  EXPECT_EQ(Tabs(), (std::vector<String>{u"Disk", u"Disk 2", u"Disk 3", u"Disk 4", u"Disk 5", u"Disk 6", u"Front",
                                         u"Back"}));
  EXPECT_TRUE(MainFrm->HasProjectPath);
  EXPECT_EQ(MainFrm->ProjectPath, path);
  EXPECT_EQ(UpdateChecksStarted(), checks);  // no check on this show
}

TEST_F(MainformTest, ACorruptFileSaysSoThenStartsUntitled) {
  QueueDialogAnswer({});
  Start({Write("bad.cov", u"<zorb_cover version=\"1\" product_id=\"99\"/>")});
  const std::vector<ShownDialog> shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, u"Project file corrupt or has an invalid format");
  EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"Untitled\"");
}

TEST_F(MainformTest, TwoArgumentsOrAMissingFileStartUntitledQuietly) {
  const String path = Write("six.cov", EmptyProjectText(3));
  for (const std::vector<String>& arguments : {std::vector<String>{path, path}, {folder_ / "missing.cov"}}) {
    TearDown();
    SetUp();
    Start(arguments);
    EXPECT_TRUE(TakeShownDialogs().empty());
    EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"Untitled\"");
  }
}

TEST_F(MainformTest, AFailedReadKeepsTheOpenProject) {
  const String path = Write("six.cov", EmptyProjectText(3));
  Start({path});
  TLayerList* layers = MainFrm->CurrentLayers;
  MainFrm->Unchanged = false;
  EXPECT_FALSE(MainFrm->OpenProject(Write("bad.cov", u"<zorb_cover version=\"2\" product_id=\"0\"/>")));
  EXPECT_FALSE(MainFrm->NewProjectFromTemplate(u"<zorb_covers/>"));
  EXPECT_FALSE(MainFrm->NewProjectFromTemplate(u"not xml"));
  EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"six.cov\"");
  EXPECT_EQ(MainFrm->ProjectPath, path);
  EXPECT_TRUE(MainFrm->HasProjectPath);
  EXPECT_FALSE(MainFrm->Unchanged);
  EXPECT_EQ(MainFrm->CurrentLayers, layers);
  EXPECT_EQ(Tabs().size(), 8u);
}

TEST_F(MainformTest, ZoomStopsAtItsEnds) {
  Start({});
  MainFrm->Zoom->SetItemIndex(7);
  EXPECT_EQ(MainFrm->ZoomPercent, 400);
  MainFrm->ZoomInBtnClick(nullptr);
  EXPECT_EQ(MainFrm->Zoom->ItemIndex(), 7);
  MainFrm->Zoom->SetItemIndex(0);
  EXPECT_EQ(MainFrm->ZoomPercent, 25);
  MainFrm->ZoomOutBtnClick(nullptr);
  EXPECT_EQ(MainFrm->Zoom->ItemIndex(), 0);
  MainFrm->ZoomInBtnClick(nullptr);
  EXPECT_EQ(MainFrm->ZoomPercent, 50);
}

TEST_F(MainformTest, ScrollBarsShowOnlyWhenTheViewIsWiderThanTheCanvas) {
  Start({});
  // A canvas 508 wide beside the 17-pixel bar: a 359-wide view fits at 100 %.
  MainFrm->SetClientWidth(508 + MainFrm->ClientWidth() - MainFrm->CanvasWidth());
  ASSERT_EQ(MainFrm->CanvasWidth(), 508);
  MainFrm->UpdateScrollBars(359, 359);
  EXPECT_FALSE(MainFrm->ViewHScrollPan->Visible());
  EXPECT_EQ(MainFrm->ViewHScroll->Value(), 50);
  MainFrm->Zoom->SetItemIndex(5);  // 200 %
  EXPECT_TRUE(MainFrm->ViewHScrollPan->Visible());
}

}  // namespace

namespace {

TEST_F(MainformTest, TheSplashIsCentredOnTheScreen) {
  TfrmLogo logo(nullptr);
  logo.ShowSplash();
  EXPECT_EQ(logo.Width(), 473);
  EXPECT_EQ(logo.Left(), GetSystemMetrics(SM_CXSCREEN) / 2 - 473 / 2);
  EXPECT_EQ(logo.Top(), GetSystemMetrics(SM_CYSCREEN) / 2 - 208 / 2);
  EXPECT_TRUE(logo.Visible());
}

}  // namespace
