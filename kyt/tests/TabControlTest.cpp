// The tab control and its pages on a shown offscreen form: tabs follow the pages, activation by
// the strip, the keyboard and code with the OnChanging veto and the focus rules, removal of
// pages, the pages' frames and shared picture by their pixels, messages and the skin element.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kyt/Kyttabcontrol.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTesting.h"

using namespace kyttest;

namespace {

// Differs from the frame and picture colours the pixel tests look for, so an edge without a frame
// can be recognised.
constexpr TColor kPageColor = 0xD0E0F0;

// A tab control of three pages "Fixed", "System", "Models" on a shown form; the log holds its
// events.
struct Book {
  ControlForm f;
  TKytTabControl* tc;
  // In order of creation, which is not the order of the tabs once a page has been moved. A test
  // that deletes a page must also take it out of here.
  std::vector<TKytPage*> pages;
  std::vector<std::string> log;
  // Read anew at each OnChanging, so a test can switch between refusing and allowing midway.
  bool allow = true;

  // Count may be at most 4, the number of captions below.
  explicit Book(int Count = 3) {
    tc = f.Add<TKytTabControl>(10, 10, 280, 160);
    tc->SetColor(kPageColor);
    const char16_t* captions[] = {u"Fixed", u"System", u"Models", u"Fourth"};
    for (int i = 0; i < Count; ++i) Attach(captions[i]);
    f.form->Show();
    // The events are hooked up after the pages are attached and the form is shown, so building the
    // book leaves the log empty.
    tc->OnChange = [this](TObject* Sender) {
      EXPECT_EQ(Sender, tc);
      log.push_back("change");
    };
    tc->OnChanging = [this](TObject*, bool& Process) {
      log.push_back("changing");
      Process = allow;
    };
  }
  TKytPage* Attach(const String& Caption) {
    // The form owns the page; setting the tab control is what makes it a page of that control and
    // gives it a tab.
    auto* page = new TKytPage(f.form);
    page->SetCaption(Caption);
    page->SetTabControl(tc);
    pages.push_back(page);
    return page;
  }
  TKytTabSet* Strip() { return tc->TabSet(); }
  String Tabs() { return Strip()->Tabs()->Text(); }
  // The result is a position in pages, not a page index: after a move the two differ. It is -1
  // when no page is active.
  int Active() {
    for (std::size_t i = 0; i < pages.size(); ++i)
      if (tc->ActivePage() == pages[i]) return static_cast<int>(i);
    return -1;
  }
  // Only the active page is visible.
  bool OneVisible() {
    int visible = 0;
    for (TKytPage* page : pages) visible += page->Visible();
    // Both halves are needed: the count alone would also accept one visible page that is not the
    // active one.
    return visible == (tc->ActivePage() ? 1 : 0) && (!tc->ActivePage() || tc->ActivePage()->Visible());
  }
  void Press(int Tab) {
    // Tab counts the tabs on the strip, so with a hidden one it is no longer the page's index. The
    // rectangle is in the strip's own coordinates, as the click is.
    const TRect r = Strip()->ItemRect(Tab);
    InjectClick(Strip(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // Keys are injected into the focused window, so a keyboard test calls this first.
  void Focus() {
    tc->SetTabStop(true);
    tc->SetFocus();
  }
};

}  // namespace

TEST(KytTabControl, EveryPageOwnsATabAndTheFirstIsActive) {
  Book b;
  // Each caption is followed by a line break, the last one included.
  EXPECT_EQ(b.Tabs(), u"Fixed\r\nSystem\r\nModels\r\n");
  EXPECT_EQ(b.Active(), 0);
  EXPECT_TRUE(b.OneVisible());
  EXPECT_EQ(b.tc->PageCount(), 3);
  // Every tab carries its page as its object, which ties the two together independently of the
  // caption.
  EXPECT_EQ(b.Strip()->Tabs()->Objects(2), b.pages[2]);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b.tc->Pages(i), b.pages[i]);
    EXPECT_EQ(b.pages[i]->PageIndex(), i);
    EXPECT_EQ(b.pages[i]->TabIndex(), i);
  }
  // Reading one past the end raises an error, whereas setting the active index to the same number
  // deactivates the pages.
  EXPECT_THROW(b.tc->Pages(3), EListError);
  EXPECT_EQ(b.Strip()->Style(), tssPages);
  EXPECT_EQ(b.Strip()->Align(), alTop);
  EXPECT_EQ(b.Strip()->Height(), 22);
}

TEST(KytTabControl, CtrlTabWalksThePagesRoundAndAsksOnChangingTwice) {
  Book b;
  b.Focus();
  std::vector<int> seen;
  // Three steps from page 0 visit 1 and 2 and come round to 0, so the walk wraps at the end.
  for (int i = 0; i < 3; ++i) {
    InjectKey(VK_TAB, {ssCtrl});
    seen.push_back(b.Active());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(b.Strip()->TabIndex(), 0);
  // Drops the events of the forward steps, so the log shows one step alone: backwards from 0,
  // wrapping to 2.
  b.log.clear();
  InjectKey(VK_TAB, {ssCtrl, ssShift});
  EXPECT_EQ(b.Active(), 2);
  EXPECT_EQ(b.Strip()->TabIndex(), 2);
  // Once before the page changes, once while the strip follows it.
  EXPECT_EQ(b.log, (std::vector<std::string>{"changing", "changing", "change"}));
  EXPECT_TRUE(b.OneVisible());
}

TEST(KytTabControl, ARefusingOnChangingKeepsPageAndStripForAPressAndForCtrlTab) {
  Book b;
  b.allow = false;
  b.Press(2);
  EXPECT_EQ(b.Active(), 0);
  EXPECT_EQ(b.Strip()->TabIndex(), 0);
  b.Focus();
  InjectKey(VK_TAB, {ssCtrl});
  EXPECT_EQ(b.Active(), 0);
  EXPECT_EQ(b.Strip()->TabIndex(), 0);
  // One question for the press and one for the key. A refusal ends the change at the first
  // question, so neither the second one nor OnChange follows.
  EXPECT_EQ(b.log, (std::vector<std::string>{"changing", "changing"}));
  b.allow = true;
  // The same press as before now goes through, so the refusal has left no state behind that blocks
  // it.
  b.Press(2);
  EXPECT_EQ(b.Active(), 2);
  EXPECT_TRUE(b.OneVisible());
}

TEST(KytTabControl, AHiddenTabIsSkippedAndItsPageShowsWithNoTabSelected) {
  Book b;
  b.pages[1]->SetTabVisible(false);
  EXPECT_EQ(b.Tabs(), u"Fixed\r\nModels\r\n");
  // A page without a tab has tab index -1, and the tabs after it close up: page 2 now has tab 1.
  EXPECT_EQ(b.pages[1]->TabIndex(), -1);
  EXPECT_EQ(b.pages[2]->TabIndex(), 1);
  b.Focus();
  InjectKey(VK_TAB, {ssCtrl});
  EXPECT_EQ(b.Active(), 2);
  // Code can still activate a page whose tab is hidden; the strip then has nothing to select.
  b.tc->SetActivePage(b.pages[1]);
  EXPECT_EQ(b.Active(), 1);
  EXPECT_TRUE(b.pages[1]->Visible());
  EXPECT_EQ(b.Strip()->TabIndex(), -1);
  b.pages[1]->SetTabVisible(true);
  // The tab comes back at the place its page has among the pages, not at the end.
  EXPECT_EQ(b.Tabs(), u"Fixed\r\nSystem\r\nModels\r\n");
}

TEST(KytTabControl, AnIndexOutsideThePagesDeactivatesAndStillRaisesOnChange) {
  // One before the first and one past the last of the three pages.
  for (int index : {-1, 3}) {
    Book b;
    b.tc->SetActivePageIndex(index);
    EXPECT_EQ(b.tc->ActivePage(), nullptr);
    EXPECT_EQ(b.tc->ActivePageIndex(), -1);
    EXPECT_FALSE(b.pages[0]->Visible());
    EXPECT_EQ(b.Strip()->TabIndex(), -1);
    EXPECT_EQ(b.log.back(), "change");
  }
}

TEST(KytTabControl, SettingTheActivePageAgainRaisesOnChangeAndAPageOfAnotherControlNothing) {
  Book b;
  b.tc->SetActivePage(b.pages[0]);
  // OnChanging is not asked when the page is already the active one; OnChange is raised all the
  // same.
  EXPECT_EQ(b.log, std::vector<std::string>{"change"});
  auto* other = b.f.Add<TKytTabControl>(10, 180, 100, 60);
  auto* stranger = new TKytPage(b.f.form);
  // The page belongs to the second control, though both have the same form as owner.
  stranger->SetTabControl(other);
  b.log.clear();
  b.tc->SetActivePage(stranger);
  // Unlike an index outside the pages, a page of another control is ignored and the active page
  // stays.
  EXPECT_TRUE(b.log.empty());
  EXPECT_EQ(b.Active(), 0);
  b.tc->SetActivePageIndex(2);
  EXPECT_EQ(b.Active(), 2);
  EXPECT_EQ(b.tc->ActivePageIndex(), 2);
}

TEST(KytTabControl, DestroyingPagesActivatesTheFollowingOne) {
  Book b;
  // Page 0 is active at this point, so the deletion moves the activation to the page after the
  // deleted one even though that one was not active.
  delete b.pages[1];
  // Removes the dangling pointer before Active or OneVisible go through the list; entry 1 is now
  // "Models".
  b.pages.erase(b.pages.begin() + 1);
  EXPECT_EQ(b.tc->ActivePage(), b.pages[1]);  // "Models"
  EXPECT_EQ(b.Tabs(), u"Fixed\r\nModels\r\n");
  EXPECT_EQ(b.Strip()->TabIndex(), 1);
  EXPECT_TRUE(b.OneVisible());

  // With its only page gone the control has nothing to move on to and must end with no page, no
  // tab and no selection.
  Book one(1);
  delete one.pages[0];
  one.pages.clear();
  EXPECT_EQ(one.tc->ActivePage(), nullptr);
  EXPECT_EQ(one.tc->PageCount(), 0);
  EXPECT_EQ(one.Strip()->Tabs()->Count(), 0);
  EXPECT_EQ(one.Strip()->TabIndex(), -1);
}

TEST(KytTabControl, DestroyingTheControlFirstLeavesItsPagesDetached) {
  Book b;
  TKytPage* page = b.pages[0];
  // A control destroys its child controls along with itself, so without a new parent the page
  // would be gone before the checks.
  page->SetParent(b.f.form);  // kept alive past the control
  delete b.tc;
  // The control must clear the page's link as it goes, or the page would keep a pointer to a
  // destroyed control.
  EXPECT_EQ(page->TabControl(), nullptr);
  EXPECT_EQ(page->PageIndex(), -1);
}

TEST(KytTabControl, ACaptionChangeRenamesTheTabAndAPageIndexMoveMovesIt) {
  Book b;
  auto images = SolidImages(8, 8, {clRed, clBlue});
  b.tc->SetImageList(images.get());
  b.pages[2]->SetImageIndex(1);
  // The tab's data is the image index as long as the image is in its default position.
  EXPECT_EQ(b.Strip()->Tabs()->GetData(2), 1);
  b.pages[1]->SetCaption(u"Palette");
  EXPECT_EQ(b.Tabs(), u"Fixed\r\nPalette\r\nModels\r\n");
  // Moving the page to the front shifts the others back by one and moves the tab with it.
  b.pages[2]->SetPageIndex(0);
  EXPECT_EQ(b.Tabs(), u"Models\r\nFixed\r\nPalette\r\n");
  EXPECT_EQ(b.tc->Pages(0), b.pages[2]);
  // The moved tab starts again without its image until the image changes.
  EXPECT_EQ(b.Strip()->Tabs()->GetData(0), TKytTabList::kNoImage);
  b.pages[2]->SetImagePosition(sTop);
  // The position is stored with the index in one number: image 1 plus 256 for sTop. Setting the
  // position writes the whole number again, which brings back the image lost in the move.
  EXPECT_EQ(b.Strip()->Tabs()->GetData(0), 1 + 256);
  // Valid indices are 0 to 2; a move outside them is ignored instead of being cut to the nearest
  // end.
  b.pages[2]->SetPageIndex(5);
  b.pages[2]->SetPageIndex(-1);
  EXPECT_EQ(b.tc->Pages(0), b.pages[2]);
}

TEST(KytTabControl, AWrittenTabIndexNamesAPositionAmongTheShownTabs) {
  Book b;
  b.pages[0]->SetTabVisible(false);
  // With the first tab hidden the shown ones are "System" at 0 and "Models" at 1, so 1 means page
  // 2.
  b.tc->SetTabIndex(1);
  EXPECT_EQ(b.Active(), 2);
  EXPECT_EQ(b.tc->GetTabIndex(), 1);
  // A tab index that does not exist is ignored, while a page index outside the pages deactivates
  // the active page.
  b.tc->SetTabIndex(7);
  EXPECT_EQ(b.Active(), 2);
}

TEST(KytTabControl, ShowingAPageActivatesIt) {
  Book b;
  // Goes through the page and not the control, yet the strip and the other pages have to follow
  // just the same.
  b.pages[2]->Show();
  EXPECT_EQ(b.Active(), 2);
  EXPECT_EQ(b.Strip()->TabIndex(), 2);
  EXPECT_TRUE(b.OneVisible());
}

TEST(KytTabControl, AFocusedControlThatKeepsTheFocusKeepsItsPage) {
  Book b;
  auto* edit = new TEdit(b.f.form);
  edit->SetParent(b.pages[0]);
  edit->SetBounds(5, 5, 80, 20);
  edit->SetFocus();
  ASSERT_TRUE(edit->Focused());
  // Takes the focus straight back whenever the edit loses it, as a field that rejects its content
  // would.
  edit->OnExit = [edit](TObject*) { edit->SetFocus(); };
  b.tc->SetActivePage(b.pages[1]);
  // A page change first has to move the focus off the old page. When that fails the change is
  // given up, as otherwise the focused edit would sit on a hidden page.
  EXPECT_EQ(b.Active(), 0);
  EXPECT_TRUE(edit->Focused());
  edit->OnExit = nullptr;
  b.tc->SetActivePage(b.pages[1]);
  EXPECT_EQ(b.Active(), 1);
  EXPECT_TRUE(b.OneVisible());
}

TEST(KytTabControl, EscapeAndEnterChangeNothing) {
  Book b;
  b.Focus();
  InjectKey(VK_ESCAPE);
  InjectKey(VK_RETURN);
  // Tab without Ctrl belongs to the form's own navigation and must not walk the pages.
  InjectKey(VK_TAB, {});
  EXPECT_EQ(b.Active(), 0);
  EXPECT_TRUE(b.log.empty());
}

TEST(KytTabControl, PagesShowAndHideWithTheirEventsAndAFailingHandlerReachesTheApplication) {
  Book b;
  std::vector<std::string> events;
  b.pages[0]->OnHide = [&](TObject*) { events.push_back("hide 0"); };
  b.pages[1]->OnShow = [&](TObject*) {
    events.push_back("show 1");
    // The throw comes in the middle of the change, before the old page is hidden; the change must
    // still be completed.
    throw std::runtime_error("broken page");
  };
  std::vector<std::string> reported;
  Application->OnException = [&](TObject*, const std::exception& E) { reported.push_back(E.what()); };
  b.tc->SetActivePage(b.pages[1]);
  // Application is global and the handler refers to a local vector, so it is taken off before the
  // test ends.
  Application->OnException = nullptr;
  // The new page is shown before the old one is hidden.
  EXPECT_EQ(events, (std::vector<std::string>{"show 1", "hide 0"}));
  EXPECT_EQ(reported, std::vector<std::string>{"broken page"});
  EXPECT_EQ(b.Active(), 1);
}

TEST(KytTabControl, PageFramesLeaveOutTheSideOfTheStrip) {
  struct Case {
    TKytTabSetDirection direction;
    bool left, top, bottom, right;  // framed edges
  };
  // The flags name the edges that have a line; the one that is missing is where the strip stands,
  // so page and selected tab run together there.
  for (const Case& c : std::vector<Case>{{tsdTop, true, false, true, true},
                                         {tsdBottom, true, true, false, true},
                                         {tsdLeft, false, true, true, true},
                                         {tsdRight, true, true, true, false}}) {
    for (TKytBorderStyle border : {sRect3D, sFlatRect}) {
      Book b;
      b.tc->SetDirection(c.direction);
      b.tc->SetBorderStyle(border);
      b.tc->SetBorderColor(clBlack);
      TKytPage* page = b.pages[0];
      auto shot = Shot(page);
      const int w = page->Width(), h = page->Height();
      // The 3D frame ignores the black border colour and uses the system colours; the flat frame
      // has the border colour on all its edges.
      const TColor light = border == sRect3D ? Rgb(clBtnHighlight) : clBlack;
      const TColor dark = border == sRect3D ? Rgb(clBtnShadow) : clBlack;
      const std::string what = std::to_string(c.direction) + "/" + std::to_string(border);
      // Probes the middle of the edge, away from the corners, where two sides meet. The page's own
      // colour there means the edge has no line.
      EXPECT_EQ(At(shot.get(), 0, h / 2), c.left ? light : kPageColor) << what;
      EXPECT_EQ(At(shot.get(), w / 2, 0), c.top ? light : kPageColor) << what;
      EXPECT_EQ(At(shot.get(), w / 2, h - 1), c.bottom ? dark : kPageColor) << what;
      EXPECT_EQ(At(shot.get(), w - 1, h / 2), c.right ? dark : kPageColor) << what;
      EXPECT_EQ(At(shot.get(), w / 2, h / 2), kPageColor) << what;
      // The strip stands on its edge.
      const TRect strip = b.Strip()->BoundsRect();
      const TRect client = b.tc->ClientRect();
      if (c.direction == tsdTop) EXPECT_EQ(strip.Top, 0) << what;
      if (c.direction == tsdBottom) EXPECT_EQ(strip.Bottom, client.Bottom) << what;
      if (c.direction == tsdLeft) EXPECT_EQ(strip.Left, 0) << what;
      if (c.direction == tsdRight) EXPECT_EQ(strip.Right, client.Right) << what;
    }
  }
}

TEST(KytTabControl, TheSharedPictureFillsThePageInsideItsFrameAndItsNoticeRepaints) {
  Book b;
  auto* image = new TKytShareImage(b.f.form);
  TPicture source;
  // Larger than the page, and stretched to it by the view mode below.
  source.SetGraphic(Filled(400, 400, clLime).get());
  image->SetPicture(&source);
  image->SetViewMode(pvmStretch);
  b.pages[0]->SetShareImage(image);
  auto shot = Shot(b.pages[0]);
  const int w = b.pages[0]->Width(), h = b.pages[0]->Height();
  EXPECT_EQ(At(shot.get(), w / 2, h / 2), clLime);
  // The first pixel inside the left frame line: the picture starts right beside the frame and does
  // not cover it.
  EXPECT_EQ(At(shot.get(), 1, 1), clLime);
  EXPECT_EQ(At(shot.get(), 0, h / 2), Rgb(clBtnHighlight));
  EXPECT_EQ(At(shot.get(), w - 1, h / 2), Rgb(clBtnShadow));
  // The notice carries the picture in wParam: the page showing it repaints at once.
  for (TKytShareImage* sent : {image, static_cast<TKytShareImage*>(nullptr)}) {
    TCanvasRecorder recorder;
    // A notice with a null picture matches no page here and causes no drawing.
    b.tc->Perform(MSG_SHAREIMAGE, reinterpret_cast<WPARAM>(sent), 0);
    EXPECT_EQ(recorder.Calls().empty(), sent == nullptr);
  }
  delete image;
  // The page drops its reference when the picture is deleted, so it does not draw from a dangling
  // pointer later.
  EXPECT_EQ(b.pages[0]->ShareImage(), nullptr);
}

TEST(KytTabControl, AColourChangeReachesTheStripAndThePages) {
  Book b;
  b.tc->SetColor(0x336633);
  EXPECT_EQ(b.Strip()->SelectedColor(), static_cast<TColor>(0x336633));
  EXPECT_EQ(b.Strip()->UnselectedColor(), static_cast<TColor>(0x336633));
  // The area behind the tabs takes the form's colour, so it blends with the form and not with the
  // pages.
  EXPECT_EQ(b.Strip()->BackgroundColor(), b.f.form->Brush()->Color());
  EXPECT_EQ(b.pages[1]->Color(), static_cast<TColor>(0x336633));
  EXPECT_EQ(b.tc->Brush()->Color(), static_cast<TColor>(0x336633));
}

TEST(KytTabControl, HotTrackHotFontAndImagesPassToTheStrip) {
  Book b;
  b.tc->SetHotTrack(true);
  EXPECT_TRUE(b.Strip()->HotTrack());
  TFont font;
  font.SetHeight(-15);
  b.tc->SetHotFont(&font);
  EXPECT_EQ(b.tc->HotFont()->Height(), -15);
  auto images = SolidImages(8, 8, {clRed});
  b.tc->SetImageList(images.get());
  // The strip gets the very same list, not a copy.
  EXPECT_EQ(b.Strip()->ImageList(), images.get());
  b.tc->SetBorderColor(clRed);
  EXPECT_EQ(b.Strip()->BorderColor(), clRed);
}

TEST(KytTabControl, TheElementsFirstWordChoosesTheBorderStyle) {
  struct Case {
    std::vector<std::int32_t> data;
    TKytBorderStyle style;
  };
  // The words 0, 1 and 2 name the three styles; an unknown word such as 7, or no data at all,
  // gives the 3D look.
  for (const Case& c : std::vector<Case>{{{0}, sRect3D}, {{1}, sFlatRect}, {{2}, sFlatRoundRect}, {{7}, sRect3D}, {{}, sRect3D}}) {
    Book b;
    // Starts from a style other than the fallback, so the cases that expect sRect3D prove that the
    // element resets it.
    b.tc->SetBorderStyle(sFlatRect);
    kytskin::ElementSpec element = ColorElement("TKytTabControl", {0x445566});
    element.data = c.data;
    // The strip looks for an element of its own, named with its style. The border colour checked
    // below comes from this one, not from the control's element.
    kytskin::ElementSpec strip = ColorElement("TKytTabSet_tssPages", {0x0000AA});
    b.f.Skin({element, strip});
    b.tc->SetSkinContainer(b.f.container);
    ASSERT_TRUE(b.tc->Element());
    EXPECT_EQ(b.tc->BorderStyle(), c.style) << (c.data.empty() ? -1 : c.data[0]);
    EXPECT_EQ(b.tc->Color(), static_cast<TColor>(0x445566));
    EXPECT_EQ(b.tc->BorderColor(), static_cast<TColor>(0x0000AA));  // the strip's colour 0
    EXPECT_EQ(b.Strip()->SelectedColor(), static_cast<TColor>(0x445566));
  }
  // An element without colours leaves Color.
  Book b;
  // Both elements are found but bring no colours, so the colour set by Book has to survive.
  b.f.Skin({ColorElement("TKytTabControl", {}), ColorElement("TKytTabSet_tssPages", {})});
  b.tc->SetSkinContainer(b.f.container);
  ASSERT_TRUE(b.tc->Element());
  EXPECT_EQ(b.tc->Color(), kPageColor);
}
