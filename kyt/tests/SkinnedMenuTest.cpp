// The skinned menus: items measured and painted through the owner-draw events, into bitmaps.

#include <memory>

#include "kyt/Kytmainmenu.h"
#include "kyt/Kytpopupmenu.h"
#include "kyt/Zorbthememanager.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytTestSupport.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/UxThemeRecorder.h"

using namespace kyttest;

namespace {

// Seven different colours, so a single pixel or text colour tells which property was used. The bar
// has its own set, apart from the drop-down items.
const TColor kFace = static_cast<TColor>(RGB(240, 230, 200));
const TColor kHighlight = static_cast<TColor>(RGB(40, 80, 160));
const TColor kBorder = static_cast<TColor>(RGB(200, 0, 0));
const TColor kBar = static_cast<TColor>(RGB(100, 150, 100));
const TColor kBarHighlight = static_cast<TColor>(RGB(150, 100, 150));
const TColor kBarText = static_cast<TColor>(RGB(0, 0, 255));
const TColor kText = static_cast<TColor>(RGB(0, 0, 0));

// VCL system colours such as clBtnShadow are indexes with a flag in the high byte, while a pixel
// read back is plain RGB. Comparing the two needs the resolved value.
TColor Sys(TColor color) { return static_cast<TColor>(ColorToRGB(color)); }

TMenuItem* AddItem(TMenuItem* parent, const String& caption, TShortCut shortCut = scNone, int image = -1) {
  auto* item = new TMenuItem(parent);
  item->SetCaption(caption);
  item->SetShortCut(shortCut);
  item->SetImageIndex(image);
  parent->Add(item);
  return item;
}

// The pictures are added without a mask and so draw as full opaque squares. The caller owns the
// list; the pop-up menu only refers to it and drops it when the list is freed.
std::unique_ptr<TCustomImageList> SolidImages(int size, TColor color, int count = 2) {
  auto list = std::make_unique<TCustomImageList>(size, size);
  for (int i = 0; i < count; ++i) {
    auto bitmap = Filled(size, size, color);
    list->Add(bitmap.get(), nullptr);
  }
  return list;
}

// A form with a main menu File (Open, -, Save Ctrl+S) and a pop-up menu with the same items.
struct Menus {
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TKytMainMenu* main = new TKytMainMenu(form.get());
  TKytPopupMenu* popup = new TKytPopupMenu(form.get());
  TMenuItem* file;
  Menus() {
    file = AddItem(main->Items(), u"&File");
    for (TMenuItem* parent : {file, popup->Items()}) {
      AddItem(parent, u"&Open");
      AddItem(parent, u"-");
      AddItem(parent, u"&Save", ShortCut(u'S', {ssCtrl}));
    }
    SetMain();
    SetPopup();
    // The pop-up menu hooks its items when Popup runs, and the drawing tests do not open it, so
    // the constructor attaches the events by hand. The main menu needs no such step, because it
    // hooks items as they are added.
    for (int i = 0; i < popup->Items()->Count(); ++i) popup->SetAdvansed(popup->Items()->Items(i));
  }
  void SetMain() {
    main->SetFaceColor(kFace);
    main->SetHighlightColor(kHighlight);
    main->SetBorderColor(kBorder);
    main->SetBrushColor(kBar);
    main->SetHighlightMenuBarColor(kBarHighlight);
    main->SetHighlightTextColor(kBarText);
    main->Font()->SetColor(kText);
  }
  void SetPopup() {
    popup->SetFaceColor(kFace);
    popup->SetHighlightColor(kHighlight);
    popup->SetBorderColor(kBorder);
    popup->Font()->SetColor(kText);
  }
};

// Draws a drop-down item; the false says it is not on the bar. The bitmap reaches from 0 to
// r.Right and r.Bottom and starts out white, which is none of the menu colours, so a spot the item
// failed to paint stands out.
std::unique_ptr<TBitmap> Draw(TMenuItem* item, const TRect& r, TOwnerDrawState state) {
  auto bitmap = Filled(r.Right, r.Bottom, clWhite);
  item->AdvancedDrawItem(bitmap->Canvas(), r, state, false);
  return bitmap;
}

}  // namespace

TEST(SkinnedMenu, KillAmpersantRemovesTheFirstAmpersandOnly) {
  // Just the first & goes, with no regard for doubling: "Save && &Exit" loses one of the pair and
  // keeps the marker before Exit. Text without an ampersand and empty text come back unchanged.
  const std::pair<String, String> cases[] = {{u"&File", u"File"}, {u"Save && &Exit", u"Save & &Exit"}, {u"Plain", u"Plain"}, {u"", u""}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(KillAmpersant(text), expected);
}

TEST(SkinnedMenu, ItemsMeasureByTheTable) {
  Menus m;
  auto images = SolidImages(24, clRed);
  auto bitmap = Filled(10, 10, clWhite);
  TCanvas* canvas = bitmap->Canvas();
  // The expected sizes are computed on the same canvas with the menu's font, so the test does not
  // depend on the font metrics of the machine.
  canvas->SetFont(m.main->Font());
  const int textHeight = canvas->TextHeight(u"Open");
  // Widths are measured without the ampersand, and a shortcut counts as three blanks plus its
  // text. Drop-down items reserve 32 pixels beside the caption, and 14 more once a list of
  // 24-pixel images is set, even if the item has no image. A bar item without an image then grows
  // in height alone, to 26.
  struct Case {
    const char* what;
    TMenuItem* item;
    bool images;
    int width, height;
  } cases[] = {
      {"drop-down", m.popup->Items()->Items(0), false, 32 + canvas->TextWidth(u"Open"), std::max(textHeight + 3, 17)},
      {"separator", m.popup->Items()->Items(1), false, 32 + canvas->TextWidth(u"-"), 9},
      {"shortcut", m.popup->Items()->Items(2), false, 32 + canvas->TextWidth(u"Save   Ctrl+S"), std::max(textHeight + 3, 17)},
      {"drop-down with images", m.popup->Items()->Items(0), true, 32 + 14 + canvas->TextWidth(u"Open"), 26},
      {"main drop-down", m.file->Items(0), false, 32 + canvas->TextWidth(u"Open"), std::max(textHeight + 3, 17)},
      {"bar item", m.file, false, canvas->TextWidth(u"File"), canvas->TextHeight(u"File") + 1},
      {"bar item with images", m.file, true, canvas->TextWidth(u"File"), 26},
  };
  for (const Case& c : cases) {
    m.popup->SetImages(c.images ? images.get() : nullptr);
    m.main->SetImages(c.images ? images.get() : nullptr);
    int width = 0, height = 0;
    c.item->MeasureItem(canvas, width, height);
    EXPECT_EQ(width, c.width) << c.what;
    EXPECT_EQ(height, c.height) << c.what;
  }
  // A bar item with an image makes room for it.
  m.main->SetImages(images.get());
  // Until now File had image index -1, and the list alone added nothing to its width. Index 0 adds
  // 27 pixels.
  m.file->SetImageIndex(0);
  int width = 0, height = 0;
  m.file->MeasureItem(canvas, width, height);
  EXPECT_EQ(width, 27 + canvas->TextWidth(u"File"));
}

TEST(SkinnedMenu, SeparatorsAreOneOrTwoLines) {
  Menus m;
  TMenuItem* separator = m.popup->Items()->Items(1);
  // 9 is the height measured for a separator. The first line lies in the middle row, 4. In the
  // three-dimensional style a light line follows in row 5; in the flat style there is a single
  // line in BorderColor.
  const TRect r{0, 0, 60, 9};
  auto bitmap = Draw(separator, r, {});
  EXPECT_EQ(At(bitmap.get(), 30, 4), Sys(clBtnShadow));
  EXPECT_EQ(At(bitmap.get(), 30, 5), Sys(clBtnHighlight));
  EXPECT_EQ(At(bitmap.get(), 0, 4), kFace);  // the lines leave a pixel at each end
  EXPECT_EQ(At(bitmap.get(), 30, 2), kFace);
  m.popup->SetBorderStyle(sFlatRect);
  bitmap = Draw(separator, r, {});
  EXPECT_EQ(At(bitmap.get(), 30, 4), kBorder);
  EXPECT_EQ(At(bitmap.get(), 30, 5), kFace);
}

TEST(SkinnedMenu, CheckedItemsShowACheckMarkADotOrTheirImageInASunkenSquare) {
  Menus m;
  TMenuItem* open = m.popup->Items()->Items(0);
  open->SetChecked(true);
  const TRect r{0, 0, 100, 20};
  // The mark sits 3 pixels in and is centred as 8 pixels high: y = (20 - 8) / 2 = 6. Its strokes
  // are three pixels tall, so column 5 is dark in rows 9 to 11, column 7 in rows 11 to 13 and
  // column 11 in rows 7 to 9: down, then up to the right.
  const int x = 3, y = (20 - 8) / 2;
  auto bitmap = Draw(open, r, {});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(At(bitmap.get(), x + 2, y + 3 + i), kText) << i;
    EXPECT_EQ(At(bitmap.get(), x + 4, y + 5 + i), kText) << i;
    EXPECT_EQ(At(bitmap.get(), x + 8, y + 1 + i), kText) << i;
  }
  EXPECT_EQ(At(bitmap.get(), x + 8, y + 5), kFace);
  open->SetRadioItem(true);
  open->SetChecked(true);
  bitmap = Draw(open, r, {});
  // The dot is rounded: its centre at (7, 10) and the point (6, 8) are painted, while the corners
  // at (5, 8) and (5, 12) keep the face colour.
  EXPECT_EQ(At(bitmap.get(), x + 4, y + 4), kText);
  EXPECT_EQ(At(bitmap.get(), x + 3, y + 2), kText);
  EXPECT_EQ(At(bitmap.get(), x + 2, y + 2), kFace);
  EXPECT_EQ(At(bitmap.get(), x + 2, y + 6), kFace);
  // With an image: the image on a FaceColor square with a sunken frame.
  auto images = SolidImages(16, clLime);
  m.popup->SetImages(images.get());
  open->SetRadioItem(false);
  // An image takes the place of the mark. The frame is 16 + 2 = 18 pixels wide, so its right edge
  // is column 17 and column 18 is face again. Shadow at top and left with highlight at bottom and
  // right makes it look pressed in.
  open->SetImageIndex(0);
  bitmap = Draw(open, r, {});
  EXPECT_EQ(At(bitmap.get(), 5, 5), Sys(clLime));
  EXPECT_EQ(At(bitmap.get(), 1, 1), kFace);
  EXPECT_EQ(At(bitmap.get(), 5, 0), Sys(clBtnShadow));   // top
  EXPECT_EQ(At(bitmap.get(), 0, 5), Sys(clBtnShadow));   // left
  EXPECT_EQ(At(bitmap.get(), 5, 19), Sys(clBtnHighlight));  // bottom
  EXPECT_EQ(At(bitmap.get(), 17, 5), Sys(clBtnHighlight));  // right
  EXPECT_EQ(At(bitmap.get(), 18, 5), kFace);
}

TEST(SkinnedMenu, TextStartsAtSixteenOrPastTheImageColumn) {
  Menus m;
  auto images = SolidImages(20, clLime);
  TMenuItem* save = m.popup->Items()->Items(2);
  // A list alone does not move the text; an item in the same menu must have an image. Save itself
  // has none in the third row and still starts at 25, so the captions stay aligned.
  struct Case {
    bool images;
    int siblingImage;
    int left;
  } cases[] = {{false, -1, 16}, {true, -1, 16}, {true, 0, 25}};
  for (const Case& c : cases) {
    m.popup->SetImages(c.images ? images.get() : nullptr);
    m.popup->Items()->Items(0)->SetImageIndex(c.siblingImage);
    auto bitmap = Filled(200, 20, clWhite);
    TCanvasRecorder recorder;
    save->AdvancedDrawItem(bitmap->Canvas(), {0, 0, 200, 20}, {}, false);
    const auto texts = recorder.Named("DrawTextW");
    ASSERT_EQ(texts.size(), 2u);
    // The caption is passed with its ampersand, which DrawTextW turns into an underline under the
    // next character.
    EXPECT_EQ(texts[0].Text, u"&Save");
    EXPECT_EQ(texts[0].Rect.left, c.left);
    EXPECT_EQ(texts[0].Flags, DT_SINGLELINE | DT_VCENTER);
    // The shortcut, right-aligned 12 pixels in, with the pop-up menu's trailing blank.
    EXPECT_EQ(texts[1].Text, u"Ctrl+S ");
    EXPECT_EQ(texts[1].Rect.right, 188);
    EXPECT_EQ(texts[1].Flags, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    EXPECT_EQ(static_cast<TColor>(texts[0].TextColor), kText);
  }
  // Selected: highlight fill with a BorderColor frame, text in clHighlightText without an element.
  auto bitmap = Filled(200, 20, clWhite);
  TCanvasRecorder recorder;
  save->AdvancedDrawItem(bitmap->Canvas(), {0, 0, 200, 20}, {odSelected}, false);
  // Row 0 belongs to the frame, so the fill is read one pixel further in.
  EXPECT_EQ(At(bitmap.get(), 100, 1), kHighlight);
  EXPECT_EQ(At(bitmap.get(), 100, 0), kBorder);
  EXPECT_EQ(static_cast<TColor>(recorder.Named("DrawTextW")[0].TextColor), Sys(clHighlightText));
}

TEST(SkinnedMenu, DisabledTextIsEmbossedOnlyWithTheThreeDimensionalStyle) {
  Menus m;
  TMenuItem* open = m.popup->Items()->Items(0);
  struct Case {
    TKytBorderStyle style;
    // The colours in drawing order. The light copy comes first, one pixel down and right at 17;
    // the shadow copy at 16 is drawn over it, which gives the embossed look. The other way round
    // the light copy would cover the dark one.
    std::vector<TColor> colours;
  } cases[] = {{sRect3D, {Sys(clBtnHighlight), Sys(clBtnShadow)}}, {sFlatRect, {Sys(clBtnShadow)}}};
  for (const Case& c : cases) {
    m.popup->SetBorderStyle(c.style);
    auto bitmap = Filled(120, 20, clWhite);
    TCanvasRecorder recorder;
    open->AdvancedDrawItem(bitmap->Canvas(), {0, 0, 120, 20}, {odDisabled}, false);
    std::vector<TRecordedCall> captions;
    for (const TRecordedCall& call : recorder.Named("DrawTextW"))
      if (call.Text == u"&Open") captions.push_back(call);
    ASSERT_EQ(captions.size(), c.colours.size());
    for (size_t i = 0; i < captions.size(); ++i) EXPECT_EQ(static_cast<TColor>(captions[i].TextColor), c.colours[i]);
    const RECT& last = captions.back().Rect;
    EXPECT_EQ(last.left, 16);
    if (captions.size() == 2) {
      EXPECT_EQ(captions[0].Rect.left, last.left + 1);
      EXPECT_EQ(captions[0].Rect.top, last.top + 1);
    }
  }
}

TEST(SkinnedMenu, SelectedBarItemsSinkInThreeDimensionsOrTakeTheFlatHighlight) {
  Menus m;
  const TRect r{0, 0, 50, 20};
  // In three dimensions the bar keeps its colour, the frame is sunken and the text starts at 6
  // instead of 5. HighlightTextColor goes unused there; it applies to the flat style, together
  // with HighlightMenuBarColor and a frame in BorderColor.
  struct Case {
    TKytBorderStyle style;
    TColor fill, top, bottom;
    TColor text;
    int textLeft;
  } cases[] = {
      {sRect3D, kBar, Sys(clBtnShadow), Sys(clBtnHighlight), kText, 6},
      {sFlatRect, kBarHighlight, kBorder, kBorder, kBarText, 5},
  };
  for (const Case& c : cases) {
    m.main->SetBorderStyle(c.style);
    auto bitmap = Filled(50, 20, clWhite);
    TCanvasRecorder recorder;
    m.file->AdvancedDrawItem(bitmap->Canvas(), r, {odSelected}, true);
    EXPECT_EQ(At(bitmap.get(), 45, 10), c.fill) << c.style;
    EXPECT_EQ(At(bitmap.get(), 25, 0), c.top) << c.style;
    EXPECT_EQ(At(bitmap.get(), 25, 19), c.bottom) << c.style;
    const auto texts = recorder.Named("DrawTextW");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Rect.left, c.textLeft);
    EXPECT_EQ(static_cast<TColor>(texts[0].TextColor), c.text) << c.style;
  }
  // Hot in 3D: raised frame on the bar colour.
  m.main->SetBorderStyle(sRect3D);
  auto bitmap = Filled(50, 20, clWhite);
  m.file->AdvancedDrawItem(bitmap->Canvas(), r, {odHotLight}, true);
  EXPECT_EQ(At(bitmap.get(), 45, 10), kBar);
  EXPECT_EQ(At(bitmap.get(), 25, 0), Sys(clBtnHighlight));
  EXPECT_EQ(At(bitmap.get(), 25, 19), Sys(clBtnShadow));
}

TEST(SkinnedMenu, ThemedMenusUseSystemColoursAndTheMainMenuDrawsNoFrames) {
  // Declared before the menus so that it outlives the form, which owns the theme manager.
  UxThemeRecorder uxtheme;
  Menus m;
  auto* manager = new TZorbThemeManager(m.form.get());
  auto* container = new TKytSkinContainer(m.form.get());
  kytskin::SkinSpec skin;
  // The skin has nothing for either menu, since an element would rule out theming.
  skin.elements = {ColorElement("TKytOther")};
  container->SetPath(WriteSkinFile(skin));
  container->SetThemeManager(manager);
  container->SetUseThema(true);
  m.main->SetSkinContainer(container);
  m.popup->SetSkinContainer(container);
  ASSERT_TRUE(m.main->Themed());
  ASSERT_TRUE(m.popup->Themed());
  auto bitmap = Filled(50, 20, clWhite);
  m.file->AdvancedDrawItem(bitmap->Canvas(), {0, 0, 50, 20}, {odSelected}, true);
  // Both edges have the same colour. A frame would show shadow at the top and highlight at the
  // bottom, as in the unthemed three-dimensional style.
  EXPECT_EQ(At(bitmap.get(), 25, 0), Sys(clMenuHighlight));
  EXPECT_EQ(At(bitmap.get(), 25, 19), Sys(clMenuHighlight));
  bitmap = Filled(100, 20, clWhite);
  m.popup->Items()->Items(0)->AdvancedDrawItem(bitmap->Canvas(), {0, 0, 100, 20}, {}, false);
  EXPECT_EQ(At(bitmap.get(), 50, 10), Sys(clMenu));
  // UseTheme off: the properties again.
  container->SetUseThema(false);
  EXPECT_FALSE(m.main->Themed());
  m.main->SetSkinContainer(nullptr);
  m.popup->SetSkinContainer(nullptr);
}

TEST(SkinnedMenu, SkinElementsGiveColoursFontAndBorderStyle) {
  Menus m;
  auto* container = new TKytSkinContainer(m.form.get());
  kytskin::SkinSpec skin;
  for (const char* name : {"TKytMainMenu", "TKytPopupMenu"}) {
    kytskin::ElementSpec element = TestElement(name, 3, false);
    // The first data word chooses the border style; 1 gives sFlatRect, which differs from the
    // three-dimensional style the pop-up menu otherwise draws with.
    element.data = {1};
    element.linkNames.clear();
    skin.elements.push_back(element);
  }
  container->SetPath(WriteSkinFile(skin));
  m.main->SetSkinContainer(container);
  m.popup->SetSkinContainer(container);
  TKytSkinElement* element = m.main->Element();
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(m.main->HighlightColor(), element->GetColor(0));
  EXPECT_EQ(m.main->BorderColor(), element->GetColor(1));
  EXPECT_EQ(m.main->FaceColor(), element->GetColor(2));
  EXPECT_EQ(m.main->HighlightMenuBarColor(), element->GetColor(3));
  EXPECT_EQ(m.main->MenuBarColor(), element->GetColor(4));
  EXPECT_EQ(m.main->Font()->Color(), element->GetFont(0)->Color());
  EXPECT_EQ(m.main->BorderStyle(), sFlatRect);
  // The colour also has to reach the native menu, whose background brush Windows uses to fill the
  // bar outside the items.
  MENUINFO info{};
  info.fMask = MIM_BACKGROUND;
  ASSERT_TRUE(GetMenuInfo(m.main->Handle(), &info));
  EXPECT_EQ(info.hbrBack->color, ColorToRGB(element->GetColor(4)));
  EXPECT_EQ(m.popup->FaceColor(), m.popup->Element()->GetColor(2));
  EXPECT_EQ(m.popup->BorderStyle(), sFlatRect);
  // Bound, a selected drop-down item's text takes FaceColor.
  auto bitmap = Filled(100, 20, clWhite);
  TCanvasRecorder recorder;
  m.popup->Items()->Items(0)->AdvancedDrawItem(bitmap->Canvas(), {0, 0, 100, 20}, {odSelected}, false);
  EXPECT_EQ(recorder.Named("DrawTextW")[0].TextColor, ColorToRGB(m.popup->FaceColor()));
  // Colours stay when the container goes; destroying a bound menu releases its element.
  delete m.popup;
  EXPECT_EQ(container->FindSkinElement(u"TKytPopupMenu"), nullptr);
  const TColor face = m.main->FaceColor();
  m.main->SetSkinContainer(nullptr);
  EXPECT_EQ(m.main->FaceColor(), face);
  EXPECT_EQ(container->FindSkinElement(u"TKytMainMenu"), nullptr);
}

TEST(SkinnedMenu, HookingRulesOfBothMenus) {
  Menus m;
  // The main menu hooks items added to its root, overwriting their events.
  TMenuItem* edit = AddItem(m.main->Items(), u"&Edit");
  EXPECT_TRUE(edit->OnMeasureItem);
  int own = 0;
  // Replaces the menu's handler to show that it does not last: adding Copy below Edit hooks Edit
  // again, so measuring Edit no longer reaches this lambda and own stays 0.
  edit->OnMeasureItem = [&](TObject*, TCanvas*, int&, int&) { ++own; };
  TMenuItem* copy = AddItem(edit, u"&Copy");
  int width = 0, height = 0;
  auto bitmap = Filled(10, 10, clWhite);
  edit->MeasureItem(bitmap->Canvas(), width, height);
  EXPECT_EQ(own, 0);
  EXPECT_TRUE(copy->OnAdvancedDrawItem);
  EXPECT_TRUE(m.main->OwnerDraw());
  // The pop-up menu hooks at Popup, keeping events the items have.
  TMenuItem* extra = AddItem(m.popup->Items(), u"&Extra");
  extra->OnMeasureItem = [&](TObject*, TCanvas*, int&, int&) { ++own; };
  EXPECT_FALSE(extra->OnAdvancedDrawItem);
  int opened = 0;
  SetMenuOpenedHandler([&](HMENU) { ++opened; });
  m.popup->Popup(10, 10);  // returns once the menu has closed
  // The handler refers to the local counter and has to go before the test ends.
  SetMenuOpenedHandler(nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(m.popup->OwnerDraw());
  EXPECT_TRUE(extra->OnAdvancedDrawItem);
  // Opening the menu may already have measured the item, so the count starts again before the call
  // that is checked.
  own = 0;
  extra->MeasureItem(bitmap->Canvas(), width, height);
  EXPECT_EQ(own, 1);
}

TEST(SkinnedMenu, ImagesAndMasksMakeThreeComposedLists) {
  Menus m;
  // Three images but two masks: the composed lists get as many pictures as the shorter one, 2.
  // With images alone there is nothing to compose and the face list stays null.
  auto images = SolidImages(16, clRed, 3);
  auto masks = SolidImages(16, clWhite, 2);
  m.popup->SetImages(images.get());
  EXPECT_EQ(m.popup->Look().FaceList(), nullptr);
  m.popup->SetMaskImages(masks.get());
  for (TCustomImageList* list : {m.popup->Look().FaceList(), m.popup->Look().HighlightList(), m.popup->Look().GreyList()}) {
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Width(), 16);
  }
  // A list freed is dropped, and the composed lists with it.
  masks.reset();
  EXPECT_EQ(m.popup->MaskImages(), nullptr);
  EXPECT_EQ(m.popup->Look().FaceList(), nullptr);
  images.reset();
  EXPECT_EQ(m.popup->Images(), nullptr);
}
