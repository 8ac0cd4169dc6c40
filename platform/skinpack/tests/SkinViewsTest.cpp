/*
 * Checks that skinned list and tree views take their font and colours from a loaded skin, and that
 * separate scroll bars stay in step with a list. The fixture writes the synthetic skin, edits its
 * INI for the two view classes, loads it and creates a form without showing it. Each test then
 * adds its controls, shows the form and pumps messages before it looks at pixels or scroll state.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/skinpack/tests/SkinTesting.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/IniFiles.h"
#include "platform/win/Messages.h"
#include "platform/win/WinStrings.h"
#include "platform/win/tests/TempFolder.h"

namespace {

// Both differ from the white background and black text that the synthetic INI gives the tree, so a
// match proves that the edited values were read.
constexpr TColor kBack = 0x3050A0, kText = 0x0000C0;

// Grabs the whole control for one pixel and swaps red and blue back: the word 0xFFA05030 becomes
// the TColor 0x3050A0.
TColor Pixel(TControl* control, int x, int y) {
  std::unique_ptr<TBitmap> grab(GrabControl(control));
  const auto word = static_cast<const std::uint32_t*>(grab->ScanLine(y))[x];
  return static_cast<TColor>(((word >> 16) & 0xFF) | (word & 0xFF00) | ((word & 0xFF) << 16));
}

class SkinnedViews : public testing::Test {
 protected:
  void SetUp() override {
    const String ini = skintest::WriteTestSkin(folder.Path());
    {
      TMemIniFile file(ini);
      // Entries are numbered from 0, so adding number 3 needs a count of 4.
      file.WriteInteger(u"SKINCONTROLS", u"count", 4);
      file.WriteString(u"SKINCONTROLS", u"3", u"listview:listview");
      for (const char16_t* section : {u"treeview", u"listview"}) {
        file.WriteString(section, u"pictureindex", u"-1");
        file.WriteInteger(section, u"bgcolor", kBack);
        file.WriteInteger(section, u"fontcolor", kText);
        file.WriteString(section, u"fontname", u"DejaVu Sans");
        file.WriteInteger(section, u"fontheight", 15);
      }
      // The edits live in memory until this call, and LoadFromFile below reads the file from disk.
      file.UpdateFile();
    }
    ASSERT_TRUE(data.LoadFromFile(ini)) << StringToUtf8(data.LoadError());
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
  }

  // The form owns the list, so tests keep plain pointers. The 150-pixel column leaves a strip free
  // at the right of the 200-pixel list.
  TspSkinListView* ReportList(int rows) {
    auto* list = new TspSkinListView(form.get());
    list->SetParent(form.get());
    list->SetBounds(0, 0, 200, 150);
    list->SetViewStyle(vsReport);
    list->Columns()->Add()->SetWidth(150);
    for (int i = 0; i < rows; ++i) list->Items()->Add()->SetCaption(u"row " + IntToStr(i));
    return list;
  }

  // Members are destroyed in reverse order: the form with its views first, then the skin data they
  // may be bound to, then the folder.
  TempFolder folder;
  TspSkinData data{nullptr};
  std::unique_ptr<TForm> form;
};

TEST_F(SkinnedViews, TheSkinsFontAndBackgroundAndBackWithout) {
  auto* list = ReportList(3);
  auto* tree = new TspSkinTreeView(form.get());
  tree->SetParent(form.get());
  tree->SetBounds(200, 0, 200, 150);
  tree->Items()->Add(nullptr, u"root");
  // Taken before any skin is bound, as the reference for the unskinned pass.
  const TColor plainText = list->Font()->Color();
  form->Show();
  Application->ProcessMessages();
  // The third pass proves that a view can be skinned again after it was unbound.
  for (bool skinned : {true, false, true}) {
    SCOPED_TRACE(skinned);
    list->SetSkinData(skinned ? &data : nullptr);
    tree->SetSkinData(skinned ? &data : nullptr);
    for (TWinControl* view : {static_cast<TWinControl*>(list), static_cast<TWinControl*>(tree)}) {
      EXPECT_EQ(view->Color(), skinned ? kBack : clWindow);
      EXPECT_EQ(view->Font()->Color(), skinned ? kText : plainText);
      EXPECT_EQ(view->Font()->Height(), skinned ? 15 : list->DefaultFont()->Height());
    }
    // Pending work runs before the grab; x = 190 lies past the 150-pixel column but inside the
    // list.
    Application->ProcessMessages();
    // The row's empty right part shows the background.
    EXPECT_EQ(Pixel(list, 190, list->Items()->Item(0)->DisplayRect(drBounds).Top + 2) == kBack, skinned);
  }
  // The "treeview" section is not of the list's class: the list stays plain.
  list->SetSkinDataName(u"treeview");
  // The last pass left the skin data bound, so the plain colour here comes from the section name
  // alone.
  EXPECT_EQ(list->Color(), clWindow);
  // Freeing the skin data unbinds both.
  auto* skin = new TspSkinData(nullptr);
  list->SetSkinData(skin);
  delete skin;
  EXPECT_EQ(list->SkinData(), nullptr);
}

TEST_F(SkinnedViews, OutsideScrollBarsFollowTheViewAndScrollIt) {
  auto* list = ReportList(100);
  auto* vbar = new TspSkinScrollBar(form.get());
  vbar->SetParent(form.get());
  auto* hbar = new TspSkinScrollBar(form.get());
  hbar->SetParent(form.get());
  list->SetVScrollBar(vbar);
  list->SetHScrollBar(hbar);
  form->Show();
  Application->ProcessMessages();
  EXPECT_EQ(vbar->Kind(), sbVertical);
  EXPECT_TRUE(vbar->Visible());
  EXPECT_FALSE(hbar->Visible());  // the one column fits
  int min = 0, max = 0, page = 0, pos = 0;
  list->GetScrollInfo(true, min, max, page, pos);
  EXPECT_EQ(vbar->Min(), min);
  // The view's max is one past the end while the bar's Max is inclusive: a max of 100 goes with a
  // Max of 99.
  EXPECT_EQ(vbar->Max() + 1, max);
  EXPECT_EQ(vbar->PageSize(), page);
  EXPECT_GT(page, 0);
  // The view scrolls (the wheel): the bar follows.
  InjectWheel(list, 50, 50, -120 * 2);
  Application->ProcessMessages();
  list->GetScrollInfo(true, min, max, page, pos);
  EXPECT_GT(pos, 0);
  EXPECT_EQ(vbar->Position(), pos);
  // The bar moves: the view follows.
  vbar->SetPosition(10);
  Application->ProcessMessages();
  list->GetScrollInfo(true, min, max, page, pos);
  EXPECT_EQ(pos, 10);
  // Positions count rows, so position 10 puts the row with index 10 on top.
  EXPECT_EQ(list->TopItem()->Index(), 10);
  // A wider column: the horizontal bar shows.
  list->Columns()->Items(0)->SetWidth(600);
  Application->ProcessMessages();
  EXPECT_TRUE(hbar->Visible());
  // A freed bar is forgotten.
  delete vbar;
  EXPECT_EQ(list->VScrollBar(), nullptr);
}

}  // namespace
