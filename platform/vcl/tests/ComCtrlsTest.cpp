/*
 * Builds a page control with three sheets, hides the middle tab, and checks that owner drawing,
 * clicking and the change event all go by visible tabs. Page index and tab index part ways here:
 * the third sheet is page 2 but tab 1, and the hidden one has tab index -1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"

namespace {

struct Drawn {
  int index;
  TRect rect;
  bool active;
};

TEST(PageControl, OwnerDrawGetsOneCallPerVisibleTabWithItsTabRect) {
  InitVclTesting();
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetBounds(0, 0, 300, 200);
  auto* pages = new TPageControl(&form);
  pages->SetParent(&form);
  pages->SetBounds(0, 0, 300, 200);
  TTabSheet* sheets[3];
  for (int i = 0; i < 3; ++i) {
    sheets[i] = new TTabSheet(&form);
    sheets[i]->SetCaption(i == 0 ? u"General" : i == 1 ? u"Hidden" : u"Advanced");
    sheets[i]->SetPageControl(pages);
  }
  sheets[1]->SetTabVisible(false);
  std::vector<Drawn> drawn;
  pages->SetOwnerDraw(true);
  pages->OnDrawTab = [&](TObject* control, int index, const TRect& rect, bool active) {
    EXPECT_EQ(control, pages);
    drawn.push_back({index, rect, active});
  };
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  form.Show();
  pages->Repaint();
  ASSERT_GE(drawn.size(), 2u);
  // Showing and repainting may each draw the tabs, so only the last two calls are judged: one full
  // pass over the two visible tabs.
  std::vector<Drawn> last(drawn.end() - 2, drawn.end());
  EXPECT_EQ(last[0].index, 0);
  EXPECT_TRUE(last[0].active);
  EXPECT_EQ(last[1].index, 1);  // the third sheet is visible tab 1
  EXPECT_FALSE(last[1].active);
  EXPECT_EQ(last[1].rect, pages->TabRect(1));
  EXPECT_EQ(sheets[2]->TabIndex(), 1);
  EXPECT_EQ(sheets[1]->TabIndex(), -1);

  int changes = 0;
  pages->OnChange = [&](TObject*) { ++changes; };
  TRect second = pages->TabRect(1);
  // Three pixels in from the corner is inside the second tab. The click must change the page, swap
  // which sheet is visible, and fire OnChange once.
  InjectClick(pages, second.Left + 3, second.Top + 3);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(sheets[2]->Visible());
  EXPECT_FALSE(sheets[0]->Visible());
  pages->SetActivePageIndex(0);  // by the program: no OnChange
  EXPECT_EQ(changes, 1);
}

}  // namespace
