/*
 * Runs the same tests over the two drag components, TKytDragFiles and TspKytDragFiles, each
 * attached to a control through SetDADComponent. A dropped file list should reach OnDragFinish,
 * which the fixture copies into drops, while the control's own window procedure, counted in
 * ownDrops, sees nothing as long as a component is attached. Drops come in two ways:
 * InjectFileDrop respects whether the window takes files, and Perform hands the message to the
 * control regardless. Two further tests cover the message filter and the mouse events of
 * TZorbImage.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "kyt-media/Kytdragfiles.h"
#include "kyt-media/SpKytDragFiles.h"
#include "kyt-media/Zorbimage.h"
#include "platform/vcl/DropFiles.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/VclTesting.h"

namespace {

// A control that records the drops its own window procedure sees.
class Target : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int ownDrops = 0;

 protected:
  void WndProc(TMessage& Message) override {
    // Counted before the inherited handling. A component that consumes the drop ahead of this
    // procedure leaves the count at 0.
    if (Message.Msg == WM_DROPFILES) ++ownDrops;
    TCustomControl::WndProc(Message);
  }
};

template <class Drag>
class DragFiles : public testing::Test {
 protected:
  // The form owns both targets and the component, so a test may delete one of them early and the
  // form frees the rest.
  DragFiles() {
    form.SetBounds(0, 0, 300, 200);
    first = AddTarget(0);
    second = AddTarget(150);
    form.Show();
    drag = new Drag(&form);
    drag->OnDragFinish = [this](TObject* Sender, TStrings* str) {
      EXPECT_EQ(Sender, drag);
      std::vector<String> names;
      // Copying the names adds one entry to drops for each call, so an empty list is still told
      // apart from no call.
      for (int i = 0; i < str->Count(); ++i) names.push_back((*str)[i]);
      drops.push_back(names);
    };
  }
  Target* AddTarget(int Left) {
    auto* target = new Target(&form);
    target->SetParent(&form);
    target->SetBounds(Left, 0, 100, 100);
    return target;
  }
  void Drop(TWinControl* Control) { InjectFileDrop(Control, files, POINT{5, 5}); }

  // The second name mixes Latin and Cyrillic letters beyond ASCII, so a narrowing conversion on
  // the way would show.
  const std::vector<String> files = {
      u"/tmp/one.wav", u"/tmp/\u00fcber \u0444\u0430\u0439\u043b.mp3", u"/tmp/three.iso"};
  TForm form{nullptr};
  Target* first;
  Target* second;
  Drag* drag;
  std::vector<std::vector<String>> drops;
};

using DragClasses = testing::Types<TKytDragFiles, TspKytDragFiles>;
TYPED_TEST_SUITE(DragFiles, DragClasses);

TYPED_TEST(DragFiles, ADropGivesOneListInDropOrderAndTheControlNeverSeesIt) {
  this->Drop(this->first);
  EXPECT_TRUE(this->drops.empty());  // nothing attached: the window takes no files
  this->drag->SetDADComponent(this->first);
  this->Drop(this->first);
  ASSERT_EQ(this->drops.size(), 1u);
  EXPECT_EQ(this->drops[0], this->files);
  EXPECT_EQ(this->first->ownDrops, 0);
}

TYPED_TEST(DragFiles, AnEmptyDropAndADropWithoutHandlerAreConsumed) {
  this->drag->SetDADComponent(this->first);
  HDROP empty = CreateDropHandle({}, POINT{});
  // Perform goes past the question of whether the window takes files, and the test keeps the
  // handle so that it can see it released.
  this->first->Perform(WM_DROPFILES, reinterpret_cast<WPARAM>(empty), 0);
  ASSERT_EQ(this->drops.size(), 1u);
  EXPECT_TRUE(this->drops[0].empty());
  EXPECT_EQ(GlobalSize(empty), 0u);  // released

  this->drag->OnDragFinish = nullptr;
  HDROP full = CreateDropHandle(this->files, POINT{});
  // Without a handler the list goes nowhere, yet the handle must still be freed and the control
  // must still not see the message.
  this->first->Perform(WM_DROPFILES, reinterpret_cast<WPARAM>(full), 0);
  EXPECT_EQ(GlobalSize(full), 0u);
  EXPECT_EQ(this->first->ownDrops, 0);
}

TYPED_TEST(DragFiles, MovingOrDetachingGivesTheControlItsOwnHandlingBack) {
  this->drag->SetDADComponent(this->first);
  this->drag->SetDADComponent(this->second);
  this->Drop(this->first);  // no longer takes files
  HDROP direct = CreateDropHandle(this->files, POINT{});
  // Sent directly, because the injected drop above is already turned away at the window. This
  // shows that the message handling is detached too, not just the acceptance of files.
  this->first->Perform(WM_DROPFILES, reinterpret_cast<WPARAM>(direct), 0);
  EXPECT_EQ(this->first->ownDrops, 1);
  // No component is attached to this control any more to release the handle, so the test does.
  DragFinish(direct);
  this->Drop(this->second);
  EXPECT_EQ(this->drops.size(), 1u);

  this->drag->SetDADComponent(nullptr);
  EXPECT_EQ(this->drag->DragDropComponent(), nullptr);
  this->Drop(this->second);
  EXPECT_EQ(this->drops.size(), 1u);
}

TYPED_TEST(DragFiles, EitherSideMayBeFreedFirst) {
  this->drag->SetDADComponent(this->first);
  delete this->first;  // the component forgets it and touches nothing later
  // Had the component kept the pointer, attaching it to the second control would first detach it
  // from a freed one.
  EXPECT_EQ(this->drag->DragDropComponent(), nullptr);
  this->drag->SetDADComponent(this->second);
  delete this->drag;  // detaches: the control no longer calls into it
  this->Drop(this->second);
  HDROP direct = CreateDropHandle(this->files, POINT{});
  this->second->Perform(WM_DROPFILES, reinterpret_cast<WPARAM>(direct), 0);
  DragFinish(direct);
  // One, not two: the injected drop finds a window that takes no files, and the direct message
  // reaches the control's own procedure.
  EXPECT_EQ(this->second->ownDrops, 1);
  EXPECT_TRUE(this->drops.empty());
}

TYPED_TEST(DragFiles, ARecreatedWindowStillTakesFiles) {
  this->drag->SetDADComponent(this->first);
  // Taking files is a setting of the window handle, so it is lost with the old window and has to
  // be made again on the new one.
  this->first->RecreateWnd();
  this->Drop(this->first);
  ASSERT_EQ(this->drops.size(), 1u);
  EXPECT_EQ(this->drops[0], this->files);
}

TEST(SpKytDragFiles, EveryInstanceAddsTheFilterAndRemovesItWhenFreed) {
  // Static, because a lambda has to be without captures to become a plain function pointer. It is
  // cleared for the case that the test runs more than once in a process.
  static std::vector<std::pair<UINT, DWORD>> calls;
  calls.clear();
  auto record = [](UINT message, DWORD flag) -> BOOL {
    calls.emplace_back(message, flag);
    return TRUE;
  };
  // The recorder takes the function's place before any component exists, so the calls of the
  // constructors are caught.
  RegisterModuleFunctions(u"USER32.dll",
                          {{"ChangeWindowMessageFilter", reinterpret_cast<FARPROC>(+record)}});
  { TspKytDragFiles a(nullptr), b(nullptr); }
  RegisterModuleFunctions(u"USER32.dll", {{"ChangeWindowMessageFilter",
                                           reinterpret_cast<FARPROC>(&ChangeWindowMessageFilter)}});
  // Two instances give two additions and two removals; the calls are not merged into one for the
  // first and one for the last.
  const std::vector<std::pair<UINT, DWORD>> expected = {{WM_DROPFILES, MSGFLT_ADD},
                                                        {WM_DROPFILES, MSGFLT_ADD},
                                                        {WM_DROPFILES, MSGFLT_REMOVE},
                                                        {WM_DROPFILES, MSGFLT_REMOVE}};
  EXPECT_EQ(calls, expected);

  // Without the function nothing is admitted and nothing fails.
  UnregisterModuleFunctions(u"USER32.dll");
  { TspKytDragFiles c(nullptr); }
  // Puts the function back for the tests that run after this one.
  RegisterModuleFunctions(u"USER32.dll", {{"ChangeWindowMessageFilter",
                                           reinterpret_cast<FARPROC>(&ChangeWindowMessageFilter)}});
}

TEST(ZorbImage, TellsOfTheMouseEnteringAndLeavingOnce) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 200);
  auto* image = new TZorbImage(&form);
  image->SetParent(&form);
  image->SetBounds(20, 20, 80, 80);
  form.Show();
  std::vector<String> events;
  image->OnMouseEnter = [&](TObject* Sender) {
    EXPECT_EQ(Sender, image);
    events.push_back(u"enter");
  };
  image->OnMouseLeave = [&](TObject* Sender) {
    EXPECT_EQ(Sender, image);
    events.push_back(u"leave");
  };
  InjectMouse(image, TestMouse::Move, 10, 10);
  // A second move inside the image must not raise a second enter event.
  InjectMouse(image, TestMouse::Move, 12, 11);
  InjectMouseLeave(image);
  EXPECT_EQ(events, (std::vector<String>{u"enter", u"leave"}));
}

}  // namespace
