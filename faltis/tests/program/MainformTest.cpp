// The main window started as a user starts the program: with no argument, with a project, with a
// corrupt file; the project it shows on the canvas, the splash, the zoom and the scroll bars.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Logo.h"
#include "faltis/Mainform.h"
#include "faltis/Selproductdialog.h"
#include "faltis/Regservice.h"
#include "faltis/Updatezorb.h"
#include "faltis/tests/program/MainformTesting.h"
#include "faltis/tests/program/MessageBoxTesting.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytstatusbar.h"
#include "kyt/Kyttabset.h"
#include "platform/com/Apartment.h"
#include "platform/engines/lucern3/testing/FakeLucern2.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/rtl/Colors.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/testing/HttpStub.h"

namespace {

// The update service, answering that there is nothing new.
class QuietUpdateService {
 public:
  QuietUpdateService() {
    // stub_ is a member and so is built before this body runs; its address can be written to the
    // registry here.
    ZorbRegistry(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quenta\\Faltis\\")
        .WriteString(u"UpdateServiceUrl", stub_.Url("/zorbwebservice/service.asmx"));
    RegisterServiceInterface();
  }
  // The requests of the checks started so far, once they ended.
  std::size_t Requests() {
    // The checks must have ended before the count is read, or a request still under way would be
    // missed.
    WaitForUpdateChecks();
    return stub_.Requests().size();
  }

 private:
  THttpStub stub_{{SoapAnswer("ZorbRequest", "http://127.0.0.1/ZorbWebService/", "false")}};
};

// The fixture makes the main window but does not show it, so it is still disabled here. The
// service has to exist before Start, because the show itself begins the update check that is
// counted at the end.
TEST_F(MainformTest, WithoutAnArgumentANewSingleCdCase) {
  EXPECT_FALSE(MainFrm->Enabled());
  QuietUpdateService service;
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
  // An untitled start makes exactly one request; a start with a project makes none, as the next
  // test shows.
  EXPECT_EQ(service.Requests(), 1u);
  EXPECT_EQ(MainFrm->FontSize->Text(), u"20");
}

// The file holds the empty project of product 3, whose tabs are six disks, then front and back.
// The caption takes the bare file name, while ProjectPath keeps the full path.
TEST_F(MainformTest, OneArgumentOpensThatProject) {
  const String path = Write("six.cov", EmptyProjectText(3));
  QuietUpdateService service;
  Start({path});
  EXPECT_TRUE(MainFrm->Enabled());
  EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"six.cov\"");
  EXPECT_EQ(Tabs(), (std::vector<String>{u"Disk", u"Disk 2", u"Disk 3", u"Disk 4", u"Disk 5", u"Disk 6", u"Front",
                                         u"Back"}));
  EXPECT_TRUE(MainFrm->HasProjectPath);
  EXPECT_EQ(MainFrm->ProjectPath, path);
  EXPECT_EQ(service.Requests(), 0u);  // no check on this show
}

TEST_F(MainformTest, ACorruptFileSaysSoThenStartsUntitled) {
  MessageBoxAnswers boxes;
  // The answer is queued before Start because the box comes up during the show, and the test gets
  // no turn until Show returns.
  boxes.Queue(mrOk);
  Start({Write("bad.cov", u"<zorb_cover version=\"1\" product_id=\"99\"/>")});
  EXPECT_EQ(boxes.Take(), (std::vector<MessageBoxAnswers::Shown>{
                              {u"Error", u"Project file corrupt or has an invalid format"}}));
  EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"Untitled\"");
}

// Neither case shows a dialog, unlike a corrupt file: two arguments are not opened even when both
// name a valid project, and a path without a file is passed over.
TEST_F(MainformTest, TwoArgumentsOrAMissingFileStartUntitledQuietly) {
  const String path = Write("six.cov", EmptyProjectText(3));
  for (const std::vector<String>& arguments : {std::vector<String>{path, path}, {folder_ / "missing.cov"}}) {
    // Start stands for the first show, so each pass needs a new window. The calls stay paired: the
    // fixture's own SetUp is closed by the first TearDown here, and its final TearDown closes the
    // last SetUp.
    TearDown();
    SetUp();
    Start(arguments);
    EXPECT_TRUE(TakeShownDialogs().empty());
    EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"Untitled\"");
  }
}

// Three inputs fail in different ways: another version number, another root element, and text that
// is no XML. None may touch the open project, whether it is read from a file or from a template.
TEST_F(MainformTest, AFailedReadKeepsTheOpenProject) {
  const String path = Write("six.cov", EmptyProjectText(3));
  Start({path});
  TLayerList* layers = MainFrm->CurrentLayers;
  // Set by hand so that a failed read which marked the project as unchanged would show up below.
  MainFrm->Unchanged = false;
  EXPECT_FALSE(MainFrm->OpenProject(Write("bad.cov", u"<zorb_cover version=\"2\" product_id=\"0\"/>")));
  EXPECT_FALSE(MainFrm->NewProjectFromTemplate(u"<zorb_covers/>"));
  EXPECT_FALSE(MainFrm->NewProjectFromTemplate(u"not xml"));
  EXPECT_EQ(MainFrm->Caption(), u"Zorb Faltis - \"six.cov\"");
  EXPECT_EQ(MainFrm->ProjectPath, path);
  EXPECT_TRUE(MainFrm->HasProjectPath);
  EXPECT_FALSE(MainFrm->Unchanged);
  // The pointer is compared, not the contents: the layer list must be the same object, not one
  // built again. The 8 tabs are the six disks, front and back.
  EXPECT_EQ(MainFrm->CurrentLayers, layers);
  EXPECT_EQ(Tabs().size(), 8u);
}

// Items 0 and 7 are the ends of the list, 25 % and 400 %. A button click past an end leaves the
// item where it is, and from 25 % one step in gives 50 %.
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
  MainFrm->SetClientWidth(508 + MainFrm->ClientWidth() - MainFrm->View->Width());
  // The client width was set to 508 plus whatever the window has beside the view, so this holds
  // only if the view takes up the whole change. The widths below depend on it.
  ASSERT_EQ(MainFrm->View->Width(), 508);
  MainFrm->UpdateScrollBars(MainFrm->View, 359, 359);
  EXPECT_FALSE(MainFrm->ViewHScrollPan->Visible());
  // The bar counts in percent of the view, so 50 is its middle.
  EXPECT_EQ(MainFrm->ViewHScroll->Value(), 50);
  // At 200 % the 359-wide view needs 718 pixels, more than the 508 there are, so the bar must
  // appear.
  MainFrm->Zoom->SetItemIndex(5);  // 200 %
  EXPECT_TRUE(MainFrm->ViewHScrollPan->Visible());
}

TEST_F(MainformTest, TheCanvasShowsTheDiscViewUnderItsMask) {
  TLucern3* view = MainFrm->View;
  MainFrm->DoCreate();  // as Application->CreateForm does
  EXPECT_FALSE(view->Enabled());
  Start({});
  EXPECT_TRUE(view->Enabled());
  EXPECT_TRUE(view->Visible());
  EXPECT_EQ(view->formatBackColor1(), 0x404040u);
  // LastPut returns -12345 when nothing was put, so 0 here proves that the property was really
  // set.
  EXPECT_EQ(LastPut(view, DISPID_ShowBorder), 0);
  EXPECT_EQ(LastPut(view, DISPID_Aspect), -1);
  EXPECT_EQ(view->trackColorScheme(), 1);
  // The Background layer of the disc view, 359 x 359, under the disc mask.
  SAFEARRAY* shown = Shown(view);
  ASSERT_NE(shown, nullptr);
  SAFEARRAY* canvas = MainFrm->CurrentLayers->GetCanvas();
  // A SAFEARRAY keeps its bounds in reverse order: in this (4, w, h) array, entry 1 is the width
  // and entry 0 the height. Both are asserted first because memcmp below reads 4 * 359 * 359 =
  // 515524 bytes whatever the array holds.
  ASSERT_EQ(shown->rgsabound[1].cElements, 359u);
  ASSERT_EQ(shown->rgsabound[0].cElements, 359u);
  EXPECT_EQ(std::memcmp(shown->pvData, canvas->pvData, std::size_t(4) * 359 * 359), 0);
  EXPECT_EQ(PixelOf(shown, 179, 20), RGB(0xF0, 0xF0, 0xF0));  // on the ring
  // The disc has its centre at 179.5 and a radius of 179.5. The point (2, 2) lies about 251 from
  // the centre, so it shows the back colour 0x404040, while (179, 20) lies about 159.5 away,
  // inside the edge.
  EXPECT_EQ(PixelOf(shown, 2, 2), RGB(0x40, 0x40, 0x40));     // a corner, outside the disc
  EXPECT_NE(PixelOf(shown, 179, 179), RGB(0xF0, 0xF0, 0xF0)); // the hole
  // At 100 %, centred on the view's middle.
  EXPECT_EQ(LastPut(view, DISPID_Zoom), 1.0);
  EXPECT_EQ(LastPut(view, DISPID_CenterX), 179.5);
  EXPECT_EQ(LastPut(view, DISPID_CenterY), 179.5);
}

TEST_F(MainformTest, ZoomAndScrollBarsDriveTheCanvas) {
  Start({});
  TLucern3* view = MainFrm->View;
  MainFrm->Zoom->SetItemIndex(7);
  EXPECT_EQ(LastPut(view, DISPID_Zoom), 4.0);
  ASSERT_TRUE(MainFrm->ViewHScrollPan->Visible());
  ASSERT_TRUE(MainFrm->ViewVScroll->Visible());
  // The bar value is a percentage of the view's size: 25 puts the centre at 359 * 0.25 = 89.75,
  // and 80 on the other bar puts it at 287.2.
  MainFrm->ViewHScroll->SetValue(25);
  EXPECT_EQ(LastPut(view, DISPID_CenterX), 359 * 0.25);
  MainFrm->ViewVScroll->SetValue(80);
  EXPECT_EQ(LastPut(view, DISPID_CenterY), 359 * 0.8);
  // The bars follow the canvas centre when the zoom changes.
  Fake(view)->properties[DISPID_CenterX] = 359 * 0.25;
  // The same sum backwards: a centre at 89.75 of 359 gives the bar 25 again.
  MainFrm->Zoom->SetItemIndex(6);
  EXPECT_EQ(MainFrm->ViewHScroll->Value(), 25);
}

TEST_F(MainformTest, TheBrushSampleShowsTheFillForNewShapes) {
  Start({});
  // The new project's background is current: the sample mirrors its fill.
  ASSERT_NE(MainFrm->CurrentLayer, nullptr);
  // The cast is unchecked, so it relies on the background being a vector layer.
  const auto* background = static_cast<TVectorLayerContent*>(MainFrm->CurrentLayer->GetContent());
  SAFEARRAY* sample = Shown(MainFrm->BrushSampleView);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->rgsabound[1].cElements, 32u);
  EXPECT_EQ(PixelOf(sample, 16, 16), COLORREF(background->Brush().pri_color));
  // The sample picture is 32 wide, so 16 is its middle.
  EXPECT_EQ(LastPut(MainFrm->BrushSampleView, DISPID_CenterX), 16);
  EXPECT_EQ(LastPut(MainFrm->BrushSampleView, DISPID_CenterY), 16);
}

TEST_F(MainformTest, TheToolsPanelShowsThePenColourAboveTheBrush) {
  Start({});
  EXPECT_EQ(MainFrm->PenColLbl->Caption(), u"Pen");
  EXPECT_EQ(MainFrm->PenColorBtn->Color(), clBlack);
  EXPECT_EQ(MainFrm->PenColorBtn->Cursor(), crHandPoint);
  EXPECT_EQ(MainFrm->BrushColLbl->Caption(), u"Brush");
  // The pen button must end at or above the brush label, and the brush sample must end inside the
  // panel, or one would cover the other or be cut off.
  EXPECT_LE(MainFrm->PenColorBtn->Top() + MainFrm->PenColorBtn->Height(), MainFrm->BrushColLbl->Top());
  EXPECT_LE(MainFrm->BrushSampleView->Top() + MainFrm->BrushSampleView->Height(), MainFrm->Tools->ClientHeight());
}

}  // namespace

namespace {

TEST_F(MainformTest, TheSplashIsCentredOnTheScreen) {
  TfrmLogo logo(nullptr);
  logo.ShowSplash();
  EXPECT_EQ(logo.Width(), 473);
  // Both halves are integer divisions, so 473 / 2 counts as 236. On a 1920 x 1080 screen the
  // splash stands at 960 - 236 = 724 and 540 - 104 = 436.
  EXPECT_EQ(logo.Left(), GetSystemMetrics(SM_CXSCREEN) / 2 - 473 / 2);
  EXPECT_EQ(logo.Top(), GetSystemMetrics(SM_CYSCREEN) / 2 - 208 / 2);
  EXPECT_TRUE(logo.Visible());
}

}  // namespace
