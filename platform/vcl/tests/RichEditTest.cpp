/*
 * Drives a TRichEdit inside a form with messages and injected mouse events, and checks what it
 * reports back. Link notifications go to the parent form as WM_NOTIFY, while resize requests
 * arrive through an event of the edit itself. Both depend on the event mask, which is therefore
 * set before the text. The line counts show how the text wraps at the width of the edit, with the
 * form shown or not yet shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/VclTesting.h"

namespace {

// Records the link notifications its child edit sends, and answers them itself instead of passing
// them to TForm.
class LinkForm : public TForm {
 public:
  explicit LinkForm(TComponent* owner) : TForm(owner) { SetBounds(0, 0, 400, 200); }
  std::vector<ENLINK> links;
  bool swallow = true;

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(Message.LParam)->code == EN_LINK) {
      // The structure is copied because LParam points to the sender's data, which need not outlive
      // the message.
      links.push_back(*reinterpret_cast<ENLINK*>(Message.LParam));
      // A non-zero result tells the edit that the mouse message has been dealt with.
      Message.Result = swallow;
      return;
    }
    TForm::WndProc(Message);
  }
};

TEST(RichEdit, LinksInTheTextNotifyTheParentWithTheirRange) {
  InitVclTesting();
  auto form = std::make_unique<LinkForm>(nullptr);
  auto* edit = new TRichEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBorderStyle(bsNone);
  edit->SetBounds(0, 0, 380, 100);
  edit->SetReadOnly(true);
  form->Show();
  edit->Perform(EM_SETEVENTMASK, 0, ENM_LINK);
  edit->Perform(EM_AUTOURLDETECT, 1, 0);
  edit->SetText(u"See www.zorb.example/help, then close.");
  // Move along the first line; only the link's characters notify.
  int firstLinkX = -1, lastLinkX = -1;
  // Steps of 2 pixels at a height of 8 stay on the first line. A growing list means that this move
  // hit the link.
  for (int x = 0; x < 380; x += 2) {
    const size_t before = form->links.size();
    InjectMouse(edit, TestMouse::Move, x, 8);
    if (form->links.size() > before) {
      if (firstLinkX < 0) firstLinkX = x;
      lastLinkX = x;
    }
  }
  ASSERT_GT(firstLinkX, 0);
  EXPECT_LT(lastLinkX, 300);
  for (const ENLINK& link : form->links) {
    EXPECT_EQ(link.msg, static_cast<UINT>(WM_MOUSEMOVE));
    // "See " takes positions 0 to 3, and the 21 characters of the address run from 4 up to 25,
    // which is exclusive.
    EXPECT_EQ(link.chrg.cpMin, 4);
    EXPECT_EQ(link.chrg.cpMax, 25);  // without the comma
    EXPECT_EQ(link.nmhdr.hwndFrom, edit->Handle());
  }
  form->links.clear();
  std::vector<UINT> heard;
  edit->OnMouseDown = [&heard](TObject*, TMouseButton, TShiftState, int, int) { heard.push_back(WM_LBUTTONDOWN); };
  // Four pixels past the first hit lies inside the link, not on its edge.
  InjectMouse(edit, TestMouse::Down, firstLinkX + 4, 8);
  InjectMouse(edit, TestMouse::Up, firstLinkX + 4, 8);
  ASSERT_EQ(form->links.size(), 2u);
  EXPECT_EQ(form->links[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(form->links[1].msg, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_TRUE(heard.empty());  // the parent's non-zero answer kept the click from the edit
}

TEST(RichEdit, LineCountAndResizeRequestsFollowTheWrappedText) {
  InitVclTesting();
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 300);
  auto* edit = new TRichEdit(&form);
  edit->SetParent(&form);
  edit->SetBorderStyle(bsNone);
  edit->SetBounds(0, 0, 200, 60);
  form.Show();
  std::vector<TRect> requests;
  edit->OnResizeRequest = [&requests](TObject*, TRect rect) { requests.push_back(rect); };
  edit->Perform(EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
  edit->SetText(u"One line");
  EXPECT_EQ(edit->Perform(EM_GETLINECOUNT, 0, 0), 1);
  edit->SetText(u"A first paragraph long enough to wrap inside two hundred pixels at least once.\r\nSecond");
  EXPECT_GE(edit->Perform(EM_GETLINECOUNT, 0, 0), 3);
  // One request for each SetText, so the two heights can be compared.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_GT(requests[1].Height(), requests[0].Height());
  EXPECT_EQ(requests[1].Width(), 200);
}

TEST(RichEdit, LinesCountAtTheSetWidthBeforeTheFormIsShown) {
  InitVclTesting();
  TForm form(nullptr);
  form.SetBounds(0, 0, 700, 300);
  auto* edit = new TRichEdit(&form);
  edit->SetParent(&form);
  edit->SetBorderStyle(bsNone);
  edit->SetBounds(0, 0, 600, 60);
  // Asking for the handle creates the window without showing the form.
  edit->Handle();
  edit->SetText(u"A line of some fifty characters, in one line here.");
  EXPECT_EQ(edit->Perform(EM_GETLINECOUNT, 0, 0), 1);
  edit->SetWidth(60);
  EXPECT_GT(edit->Perform(EM_GETLINECOUNT, 0, 0), 2);
}

}  // namespace
